#!/usr/bin/env bash
# Runs tessary_bench on one fixture; its standard output, exit code and (optionally) the file
# it saved with --write must equal the expected ones.
# usage: run_driver_case.sh DRIVER INPUT EXPECTED_STDOUT EXPECTED_EXIT EXPECTED_WRITTEN|"" [ARGS...]
set -u
driver=$1 input=$2 expected=$3 expected_exit=$4 expected_written=$5
shift 5
# CMake drops empty arguments from a test's command: an empty one comes as the word EMPTY_ARG.
args=()
for arg in "$@"; do
  [[ $arg == EMPTY_ARG ]] && arg=""
  args+=("$arg")
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
write_args=()
[[ -n $expected_written ]] && write_args=(--write "$work/written.csv")

"$driver" "$input" "${args[@]}" "${write_args[@]}" >"$work/stdout"
status=$?

failed=0
if [[ $status -ne $expected_exit ]]; then
  echo "exit code $status, expected $expected_exit"
  failed=1
fi
# -u shows expected (---) against actual (+++); cat -A makes tabs and line ends visible.
if ! cmp -s "$expected" "$work/stdout"; then
  echo "standard output differs:"
  diff -u <(cat -A "$expected") <(cat -A "$work/stdout")
  failed=1
fi
if [[ -n $expected_written ]] && ! cmp -s "$expected_written" "$work/written.csv"; then
  echo "written file differs:"
  diff -u <(cat -A "$expected_written") <(cat -A "$work/written.csv" 2>&1)
  failed=1
fi
exit $failed
