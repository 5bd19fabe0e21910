# The two commands a newcomer needs: `make run` and `make test`. Both install
# whatever Debian packages are missing first.

BUILD_DIR      ?= build
SANITIZE_DIR   ?= build-sanitize
BUILD_TYPE     ?= RelWithDebInfo
CMAKE_ARGS     ?=
CTEST_ARGS     ?=

configure = cmake -S . -B $(1) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DTOLLVANE_WERROR=ON $(2) $(CMAKE_ARGS)

.PHONY: all setup build run test test-sanitize assets goldens screenshots clean

all: build

setup:
	@scripts/setup

build: setup
	$(call configure,$(BUILD_DIR))
	cmake --build $(BUILD_DIR)

run: build
	$(BUILD_DIR)/app/tollvane

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure $(CTEST_ARGS)

# The whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: setup
	$(call configure,$(SANITIZE_DIR),-DTOLLVANE_SANITIZE=ON)
	cmake --build $(SANITIZE_DIR)
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure $(CTEST_ARGS)

# Remakes the built-in pictures, sounds and icon in assets/.
assets: build
	cmake --build $(BUILD_DIR) --target assets

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
