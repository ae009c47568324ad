# Thin front end: every target installs what is missing, then drives CMake + Ninja.
BUILD_DIR := build
TEST_DIR  := build-test
FUZZ_DIR  := build-fuzz
TSAN_DIR  := build-tsan
COV_DIR   := build-coverage
# Libraries whose suites the ThreadSanitizer host runs (without norvo_): every
# threaded subsystem (docs/TESTING.md, "Races").
TSAN_SUITES ?= core platform_dispatch particlesystem dynamics physics2d navmesh ai_crowd webrequest \
  lanvo network_legacy platform_legacynet audio platform_audiokit animator ui ui_bindings \
  gfxdevice_threaded camera vfs loading playerconnection player_core
# Seconds each fuzz target runs, and how many run at once.
FUZZ_SECONDS ?= 60
FUZZ_JOBS    ?= 2
JOBS      ?= $(shell nproc)
CMAKE_COMMON := -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

# One compiler cache serves every checkout: paths are taken relative to the
# checkout root and the build folder is not hashed, so a clone in another
# folder compiles from the cache. Headers the build generates just before a
# compile (and a fresh clone's files) would otherwise count as too new to cache.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
export CCACHE_SLOPPINESS := include_file_mtime,include_file_ctime
# Room for both trees, unless the user chose a size (in the environment or
# ccache's own configuration).
CACHE_GB ?= 12
CACHE_SIZE := if command -v ccache >/dev/null && ccache -p | grep -q '^(default) max_size'; then export CCACHE_MAXSIZE=$(CACHE_GB)G; fi;
# What `make run` runs: the player and the sample game's data folder (which
# builds the sample builder). SAMPLE=Playground or SAMPLE=Jukebox runs
# another sample; scripts/run-player.sh refuses a name it does not know.
SAMPLE ?= SpinningCube
SAMPLE_DATA_SpinningCube := norvo_sample_data
SAMPLE_DATA_Playground := norvo_playground_data
SAMPLE_DATA_Jukebox := norvo_jukebox_data
RUN_TARGETS := norvo-player $(or $(SAMPLE_DATA_$(SAMPLE)),norvo_sample_data)

.PHONY: all deps build player build-test test tsan-test coverage fuzz fuzz-smoke run bench build-cost clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD_DIR)/build.ninja:
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

$(TEST_DIR)/build.ninja:
	@cmake -S . -B $(TEST_DIR) $(CMAKE_COMMON) -DNORVO_SANITIZE=ON \
	  -DNORVO_OPTIMISED_PLAYER=$(abspath $(BUILD_DIR))/bin/norvo-player >/dev/null

build: deps $(BUILD_DIR)/build.ninja
	@$(CACHE_SIZE) cmake --build $(BUILD_DIR) -j $(JOBS) -- --quiet

# The optimised tree's player alone: the test tree's checks that a sanitizer
# stands in the way of (a tight address space, crash signals and reports,
# valgrind, the soak's counted runs) play it.
player: deps $(BUILD_DIR)/build.ninja
	@$(CACHE_SIZE) cmake --build $(BUILD_DIR) -j $(JOBS) --target norvo-player -- --quiet

build-test: player $(TEST_DIR)/build.ninja
	@$(CACHE_SIZE) cmake --build $(TEST_DIR) -j $(JOBS) -- --quiet

# The tests run the Debian tools install-deps.sh installs, whatever a user's
# PATH puts first (a python3 of a version manager, say, is another
# interpreter, and its launcher cost a tenth of a second per call).
TEST_PATH := /usr/bin:/bin:$(PATH)

# A failed run ends with what its failed entries said of their failures.
test: build-test
	@cd $(TEST_DIR) && PATH="$(TEST_PATH)" ctest --output-on-failure -j $(JOBS) -LE 'perf' || \
	  { status=$$?; python3 $(CURDIR)/scripts/failed-test-output.py .; exit $$status; }

# Races: a ThreadSanitizer tree whose test host carries only the suites of
# TSAN_SUITES; never part of `make test`.
empty :=
space := $(empty) $(empty)
tsan-test: deps
	@cmake -S . -B $(TSAN_DIR) $(CMAKE_COMMON) -DNORVO_TSAN=ON \
	  "-DNORVO_TSAN_SUITES=$(subst $(space),;,$(foreach s,$(TSAN_SUITES),norvo_$(s)_tests))" >/dev/null
	@$(CACHE_SIZE) cmake --build $(TSAN_DIR) -j $(JOBS) --target norvo-native-tests -- --quiet
	@cd $(TSAN_DIR) && PATH="$(TEST_PATH)" ctest --output-on-failure -j $(JOBS) -LE 'perf' \
	  -L '^($(subst $(space),|,$(TSAN_SUITES)))$$'

# What the tests execute of the player: a gcov tree of its own, never part of
# `make test` (docs/TESTING.md, "Coverage"). COVERAGE_TESTS picks the CTest
# entries it runs (every entry of `make test` by default; `-L corpus` the
# corpus games alone); the counters of an earlier run are cleared first.
COVERAGE_TESTS ?= -LE perf
$(COV_DIR)/build.ninja:
	@cmake -S . -B $(COV_DIR) $(CMAKE_COMMON) -DNORVO_COVERAGE=ON >/dev/null

coverage: deps $(COV_DIR)/build.ninja
	@$(CACHE_SIZE) cmake --build $(COV_DIR) -j $(JOBS) -- --quiet
	@scripts/coverage-report.py --clear $(COV_DIR)
	@cd $(COV_DIR) && PATH="$(TEST_PATH)" ctest -j $(JOBS) $(COVERAGE_TESTS) \
	  || echo "coverage: the entries above failed; what they ran is counted"
	@scripts/coverage-report.py $(COV_DIR)

# A separate clang tree, so the fuzz build never slows `make test`.
$(FUZZ_DIR)/build.ninja:
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) $(CMAKE_COMMON) -DNORVO_FUZZ=ON >/dev/null

fuzz: deps $(FUZZ_DIR)/build.ninja
	@$(CACHE_SIZE) cmake --build $(FUZZ_DIR) -j $(JOBS) --target norvo-fuzz-all -- --quiet
	@scripts/run-fuzz.sh $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_JOBS)

# Every fuzz target for a few seconds: the clang-only sanitizer reports.
fuzz-smoke: deps $(FUZZ_DIR)/build.ninja
	@$(CACHE_SIZE) cmake --build $(FUZZ_DIR) -j $(JOBS) --target norvo-fuzz-all -- --quiet
	@scripts/run-fuzz.sh $(FUZZ_DIR) 5 $(JOBS)

run: deps $(BUILD_DIR)/build.ninja
	@$(CACHE_SIZE) cmake --build $(BUILD_DIR) -j $(JOBS) --target $(RUN_TARGETS) -- --quiet
	@scripts/run-player.sh $(SAMPLE) $(BUILD_DIR)

bench: build
	@scripts/run-benchmarks.sh $(BUILD_DIR)

# What the test tree costs from fresh clones, as on CI (two jobs by default).
COST_JOBS ?= 2
build-cost: deps
	@scripts/build-cost.sh $(COST_JOBS)

clean:
	@rm -rf $(BUILD_DIR) $(TEST_DIR) $(FUZZ_DIR) $(TSAN_DIR) $(COV_DIR)
