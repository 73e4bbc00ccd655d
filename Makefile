# Orvalen Studio — the two commands: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all bootstrap page host build run test test-host test-page test-e2e bench fuzz windows icons package clean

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

# The Debian package (program, desktop entry, icons) in $(BUILD_DIR).
package: build
	cd $(BUILD_DIR) && cpack -G DEB

run: build
	scripts/run-app

test: build
	scripts/run-tests

bench: build
	scripts/run-benchmarks

# Every fuzz target for FUZZ_SECONDS each (clang, libFuzzer; see fuzz/).
FUZZ_SECONDS ?= 60
fuzz: page
	FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/run-fuzz

# The Windows build (mingw-w64) and its tests under Wine, in build-windows/.
windows: bootstrap
	JOBS=$(JOBS) scripts/build-and-test-windows

# Renders every file of icons/ anew from the brand mark (src/lib/brand_icon.cpp).
ICONS_BUILD_DIR ?= build-icons
icons: bootstrap
	@[ -f $(ICONS_BUILD_DIR)/CMakeCache.txt ] || \
	  cmake -S tools/orvalen-make-icons -B $(ICONS_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(ICONS_BUILD_DIR) -j$(JOBS)
	$(ICONS_BUILD_DIR)/orvalen-make-icons --output icons

clean:
	rm -rf $(BUILD_DIR) out
