# Orvalen Studio — the two commands: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all bootstrap page host build run test bench fuzz windows icons package commands clean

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

# Writes the page's declaration of the host's commands (client/host/commands.generated.ts)
# anew from the command table; the host's tests fail while it is out of date.
commands: build
	ORVALEN_WRITE_PAGE_DECLARATION=1 $(BUILD_DIR)/src/orvalen_tests \
	  --gtest_filter=ApplicationCommandsTest.ThePageDeclarationIsCurrent

bench: build
	scripts/run-benchmarks

# Every fuzz target for FUZZ_SECONDS each (clang, libFuzzer; see fuzz/).
FUZZ_SECONDS ?= 60
fuzz: page
	FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/run-fuzz

# The Windows build (mingw-w64) and its tests under Wine, in build-windows/: the page
# first, which the program embeds.
windows: page
	JOBS=$(JOBS) scripts/build-and-test-windows

# Renders every file of icons/ anew from the brand mark (src/assets/brand_icon.cpp).
ICONS_BUILD_DIR ?= build-icons
icons: bootstrap
	@[ -f $(ICONS_BUILD_DIR)/CMakeCache.txt ] || \
	  cmake -S tools/orvalen-make-icons -B $(ICONS_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(ICONS_BUILD_DIR) -j$(JOBS)
	$(ICONS_BUILD_DIR)/orvalen-make-icons --output icons

clean:
	rm -rf $(BUILD_DIR) out
