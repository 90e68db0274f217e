#!/usr/bin/env bash
# clang-tidy over every C++ source of the project, with the checks of .clang-tidy; any finding
# fails. Needs a configured and built tree for its compile commands and generated headers.
# Usage: scripts/lint.sh [BUILD_DIR]   (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [[ ! -f "$build/compile_commands.json" ]]; then
    echo "lint: $build/compile_commands.json is missing; build the tree first" >&2
    exit 2
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Only the project's own sources: the pattern is matched against the compile commands' files.
if run-clang-tidy -p "$build" -j "$(nproc)" -quiet "$PWD/(engine|ui|bench|tests|fuzz)/" >"$log" 2>&1; then
    echo "lint: no findings" >&2
else
    grep -E '(warning|error):' "$log" | sed 's/\x1b\[[0-9;]*m//g' | sort -u >&2 || true
    echo "lint: clang-tidy reported findings (above)" >&2
    exit 1
fi
