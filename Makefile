# Orvalen Studio — the two commands: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all bootstrap page host build run test test-host test-page test-e2e bench clean

all: build

bootstrap:
	@scripts/bootstrap

# The page (ui/ and client/) built by Vite into out/.
page: bootstrap
	npm run --silent build

# The desktop host, with the page embedded, and sorterra-dev.
host: page
	@[ -f $(BUILD_DIR)/CMakeCache.txt ] || cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j$(JOBS)

build: host

run: build
	scripts/run-app

test: build
	scripts/run-tests

bench: build
	scripts/run-benchmarks

clean:
	rm -rf $(BUILD_DIR) out
