# Thin front end: every target installs what is missing, then drives CMake + Ninja.
BUILD_DIR := build
TEST_DIR  := build-test
FUZZ_DIR  := build-fuzz
# Seconds each fuzz target runs, and how many run at once.
FUZZ_SECONDS ?= 60
FUZZ_JOBS    ?= 2
JOBS      ?= $(shell nproc)
CMAKE_COMMON := -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

.PHONY: all deps build build-test test fuzz run bench clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD_DIR)/build.ninja:
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

$(TEST_DIR)/build.ninja:
	@cmake -S . -B $(TEST_DIR) $(CMAKE_COMMON) -DNORVO_SANITIZE=ON >/dev/null

build: deps $(BUILD_DIR)/build.ninja
	@cmake --build $(BUILD_DIR) -j $(JOBS) -- --quiet

build-test: deps $(TEST_DIR)/build.ninja
	@cmake --build $(TEST_DIR) -j $(JOBS) -- --quiet

test: build-test
	@cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS) -LE 'perf|pending'

# A separate clang tree, so the fuzz build never slows `make test`.
$(FUZZ_DIR)/build.ninja:
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) $(CMAKE_COMMON) -DNORVO_FUZZ=ON >/dev/null

fuzz: deps $(FUZZ_DIR)/build.ninja
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target norvo-fuzz-all -- --quiet
	@scripts/run-fuzz.sh $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_JOBS)

run: build
	@scripts/run-player.sh $(BUILD_DIR)

bench: build
	@scripts/run-benchmarks.sh $(BUILD_DIR)

clean:
	@rm -rf $(BUILD_DIR) $(TEST_DIR) $(FUZZ_DIR)
