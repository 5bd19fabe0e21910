# The two commands a newcomer needs: `make run` and `make test`. Both install
# whatever Debian packages are missing first.

BUILD_DIR      ?= build
TEST_DIR       ?= build-test
SANITIZE_DIR   ?= build-sanitize
BUILD_TYPE     ?= RelWithDebInfo
CMAKE_ARGS     ?=
CTEST_ARGS     ?=
# Where `make run` and `make serve` run the results server, and the root the
# desktop program built by `make run` opens.
SERVER_ADDRESS ?= 127.0.0.1:8375
SERVER_ROOT    ?= http://localhost:8375
SERVER_ARGS    ?=

# Warnings stop the build only in the test trees (and so in CI): a newer
# compiler's new warning must not keep anyone from building and running.
configure = cmake -S . -B $(1) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(2) $(CMAKE_ARGS)
strict    = -DTOLLVANE_WERROR=ON
# The test trees build no benchmarks (`make bench` builds a tree of its own)
# and run two suites per core at a time: most of a suite's time is spent
# waiting on timers, sound and other processes (two at a time kept less than
# one of two cores busy), and every suite on X or sound gets a display and a
# sound server of its own (tests/with-xvfb, tests/with-pulseaudio).
# They are built as unity builds: most of a translation unit's time here is
# parsing Qt's and Boost's headers, so compiling a target's sources together
# halves the build. `make build` keeps one unit per file, so a source that
# forgets an include it needs still fails there.
# Line tables (-g1) are all their stack traces need, at a fifth less compile
# time than full debug information.
test_tree  = $(strict) -DTOLLVANE_BUILD_BENCH=OFF -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16
plain_tree = $(test_tree) -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
# -O1, as the sanitizers' own guides advise: their checks stay whole, and
# instrumented template-heavy code compiles a quarter faster than at -O2.
sanitize_tree = $(test_tree) -DTOLLVANE_SANITIZE=ON -DTOLLVANE_TEST_SUITES=ON \
             -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
CTEST_JOBS ?= $(shell echo $$((2 * $$(nproc))))
ctest      = ctest --test-dir $(1) --output-on-failure -j $(CTEST_JOBS) $(CTEST_ARGS)

.PHONY: all setup build run serve test test-plain test-sanitize assets goldens screenshots bench bench-server soak memcheck package package-server clean

all: build

setup:
	@scripts/setup

# Built with the web server root the project sets (or one given in
# CMAKE_ARGS), never the local one that `make run` may have left in the cache:
# this is the tree that packages are made from.
build: setup
	$(call configure,$(BUILD_DIR),-UTOLLVANE_WEB_SERVER_ROOT)
	cmake --build $(BUILD_DIR)

# The desktop program against a results server on the loopback (started in
# the background unless one already answers there; its log is
# $(BUILD_DIR)/server.log), so that Submit and the results link work. Builds
# only what it runs: the program, the sound module it loads and the server.
run_targets = tollvane tollvane_sound_module tollvane-server
run: setup
	$(call configure,$(BUILD_DIR),-DTOLLVANE_WEB_SERVER_ROOT=$(SERVER_ROOT))
	cmake --build $(BUILD_DIR) --target $(run_targets)
	scripts/start-server $(BUILD_DIR)/server/tollvane-server $(SERVER_ADDRESS) $(BUILD_DIR)/server.log
	$(BUILD_DIR)/app/tollvane

# The results server alone, in the foreground (Ctrl+C stops it).
serve: setup
	$(call configure,$(BUILD_DIR))
	cmake --build $(BUILD_DIR) --target tollvane-server
	$(BUILD_DIR)/server/tollvane-server --listen $(SERVER_ADDRESS) $(SERVER_ARGS)

# Everything, as CI runs it: every suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the checks that need the plain build of the
# programs (end-to-end runs, packaging, memcheck under valgrind, fuzzing with
# clang's own sanitizers, format). The suites run once, where the sanitizers
# watch them.
test: setup
	$(call configure,$(TEST_DIR),$(plain_tree) -DTOLLVANE_TEST_SUITES=OFF)
	cmake --build $(TEST_DIR)
	$(call ctest,$(TEST_DIR))
	$(MAKE) --no-print-directory test-sanitize

# Every suite under the sanitizers (the larger half of `make test`).
test-sanitize: setup
	$(call configure,$(SANITIZE_DIR),$(sanitize_tree))
	cmake --build $(SANITIZE_DIR)
	$(call ctest,$(SANITIZE_DIR))

# Every suite and check in the plain build, without the sanitizers.
test-plain: setup
	$(call configure,$(TEST_DIR),$(plain_tree) -DTOLLVANE_TEST_SUITES=ON)
	cmake --build $(TEST_DIR)
	$(call ctest,$(TEST_DIR))

# Remakes the built-in pictures, sounds and icon in assets/.
assets: build
	cmake --build $(BUILD_DIR) --target assets

# Rewrites the reference pictures that the golden-picture tests compare with.
goldens: build
	TOLLVANE_UPDATE_GOLDENS=1 ctest --test-dir $(BUILD_DIR) -L golden --output-on-failure

# Real screenshots of every screen under Xvfb and openbox, into docs/screenshots/.
screenshots: build
	scripts/screenshots $(BUILD_DIR)/app/tollvane docs/screenshots

# Start-up, idle cost, timing and sound latency, measured against their floors.
bench: setup
	scripts/bench

# The results server against nginx on this machine: one table of ratios
# (bench/server/bench-server; it builds its own Release tree).
bench-server: setup
	bench/server/bench-server

# The long seeded monkey run over both windows, under the sanitizers.
soak: setup
	scripts/soak

# A scripted whole run under valgrind's memcheck (through CTest, which gives
# it the test environment, the sound module's place among it).
memcheck: build
	ctest --test-dir $(BUILD_DIR) -L memcheck --output-on-failure

# A Debian package of the program, in $(BUILD_DIR).
package: build
	cd $(BUILD_DIR) && cpack -G DEB

# The results server's own Debian package, tollvane-server, in $(BUILD_DIR).
package-server: build
	cd $(BUILD_DIR) && cpack --config CPackServerConfig.cmake

clean:
	rm -rf $(BUILD_DIR) $(TEST_DIR) $(SANITIZE_DIR) build-bench build-bench-server
