#!/usr/bin/env bash
# Checks every tracked C++ file against the repository's .clang-format and lists the files that
# differ; exits 1 if any does. `clang-format -i FILE` reformats one.
# Usage: scripts/check_format.sh
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "check_format.sh: clang-format is missing (scripts/install_deps.sh)" >&2; exit 2; }

differ=()
while IFS= read -r -d '' file; do
    if ! report=$(clang-format --style=file --dry-run -Werror "$file" 2>&1); then
        # Anything but a formatting difference (a bad .clang-format, an unreadable file) is an error.
        if ! grep -q -- '-Wclang-format-violations' <<<"$report"; then
            echo "$report" >&2
            echo "check_format.sh: clang-format failed on $file" >&2
            exit 2
        fi
        differ+=("$file")
    fi
done < <(git ls-files -z '*.cpp' '*.h' '*.inl')

if [[ ${#differ[@]} -gt 0 ]]; then
    echo "Files that differ from .clang-format (${#differ[@]}):"
    printf '  %s\n' "${differ[@]}"
    exit 1
fi
echo "check_format.sh: every C++ file is formatted"
