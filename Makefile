# Two entry points: `make run` and `make test`. Both install what is missing first.
# PRESET picks the CMake preset (dev, ci, asan, tsan, fuzz); each builds in its own folder.
PRESET ?= dev
PRESETS := dev ci asan tsan fuzz
build_dir = $(if $(filter dev,$(1)),build,build-$(1))
BUILD_DIR := $(call build_dir,$(PRESET))

.PHONY: deps configure build run test test-asan test-tsan bench fuzz package check-format lint clean

deps:
	./scripts/install_deps.sh

configure: deps
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET)

# Started from the repository root: the program finds Resources/ relative to the working directory.
run: build
	./$(BUILD_DIR)/ui/tessary_analyzer

test: build
	ctest --preset $(PRESET)

# The Debian package build/tessary-analyzer_VERSION_ARCH.deb (CPack).
package: build
	cmake --build --preset $(PRESET) --target package

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan:
	$(MAKE) test PRESET=asan

# The engine and window tests under ThreadSanitizer: the window's long work runs on workers.
test-tsan:
	$(MAKE) test PRESET=tsan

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

# Every tracked C++ file against .clang-format; lists the files that differ.
check-format: deps
	./scripts/check_format.sh

# clang-tidy with the checks of .clang-tidy over every C++ source; any finding fails.
lint: build
	./scripts/lint.sh $(BUILD_DIR)

clean:
	rm -rf $(foreach preset,$(PRESETS),$(call build_dir,$(preset)))
