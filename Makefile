# Two entry points: `make run` and `make test`. Both install what is missing first.
PRESET ?= dev
BUILD_DIR := build

.PHONY: deps configure build run test test-asan test-tsan bench fuzz clean

deps:
	./scripts/install_deps.sh

configure: deps
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET)

run: build
	./$(BUILD_DIR)/ui/tessary_analyzer

test: build
	ctest --preset $(PRESET)

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan

# The engine and window tests under ThreadSanitizer: the window's long work runs on workers.
test-tsan: deps
	cmake --preset tsan
	cmake --build --preset tsan
	ctest --preset tsan

# Each libFuzzer target for FUZZ_SECONDS (clang, sanitizers).
FUZZ_SECONDS ?= 20
fuzz:
	./scripts/install_deps.sh --extra
	./scripts/run_fuzz.sh $(FUZZ_SECONDS)

# Builds the driver, the data generator and the micro benchmarks, then compares the driver with
# sort|uniq and a Python Counter script on a generated 10-million-word list.
bench: configure
	./scripts/install_deps.sh --extra
	cmake --build --preset $(PRESET) --target tessary_bench generate_words tessary_micro_bench
	./bench/compare.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) build-asan build-fuzz
