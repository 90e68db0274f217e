# Two entry points: `make run` and `make test`. Both install what is missing first.
PRESET ?= dev
BUILD_DIR := build

.PHONY: deps configure build run test bench fuzz clean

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

clean:
	rm -rf $(BUILD_DIR)
