# Thin front end: every target installs what is missing, then drives CMake + Ninja.
BUILD_DIR := build
TEST_DIR  := build-test
JOBS      ?= $(shell nproc)
CMAKE_COMMON := -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

.PHONY: all deps build build-test test run bench clean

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

run: build
	@scripts/run-player.sh $(BUILD_DIR)

bench: build
	@scripts/run-benchmarks.sh $(BUILD_DIR)

clean:
	@rm -rf $(BUILD_DIR) $(TEST_DIR)
