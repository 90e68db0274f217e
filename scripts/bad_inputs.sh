#!/usr/bin/env bash
# Opens huge and hostile word list files with the headless driver and prints, per file, how it
# ended, the wall time and the peak memory. Too big for `make test`: it writes about 1.6 GB.
#
#   scripts/bad_inputs.sh [BUILD_DIR]   (default: build; needs tessary_bench and generate_words)
#
# Each case must either work or fail cleanly: a non-zero exit with a message on standard error,
# never a crash or a stall. The script exits 1 when a case does neither.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bench=$build/bench/tessary_bench
generator=$build/bench/generate_words
for tool in "$bench" "$generator" /usr/bin/time; do
    [[ -x $tool ]] || { echo "missing $tool (cmake --build $build --target tessary_bench generate_words)" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/bad_inputs.XXXXXX")
trap 'rm -rf "$work"' EXIT
mib=$((1024 * 1024))

echo "writing the inputs to $work ..." >&2
# One field of 200 MiB: no comma, no quote, no line end.
head -c $((200 * mib)) /dev/zero | tr '\0' x >"$work/one_field.csv"
# 200 MiB of random bytes: binary data chosen by mistake.
head -c $((200 * mib)) /dev/urandom >"$work/random.bin"
# About 1 GiB of short words in short records.
"$generator" --words 100000000 --vocabulary 500000 --seed 7 --output "$work/short_words.csv"
# 200 MiB of one-letter words: the most words a file of that size can hold.
{ yes 'a,b,c,d,e,f,g,h' || true; } | head -c $((200 * mib)) >"$work/letters.csv"

failures=0
row() { printf '%-12s %8s %-7s %-62s %7s %8s %7s\n' "$@"; }
row case "file MB" outcome "result or message" "wall s" "peak MB" "x file"

# Runs the driver on one file. `expect` is ok (must read), other or undecodable (must fail so).
run_case() {
    local name=$1 file=$2 expect=$3
    local size_mb out=$work/$name.out err=$work/$name.err stats=$work/$name.time status=0
    size_mb=$(($(stat -c %s "$file") / mib))
    # The driver's own limit: an unbounded stall would be a fault too.
    timeout 600 /usr/bin/time -v -o "$stats" "$bench" "$file" --rows 0 >"$out" 2>"$err" || status=$?
    local wall peak_kb peak_mb ratio outcome detail
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$stats" | awk -F: '{s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.2f", s}')
    peak_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$stats")
    peak_mb=$((peak_kb / 1024))
    ratio=$(awk -v p="$peak_mb" -v f="$size_mb" 'BEGIN {printf "%.2f", p / f}')
    detail=$(head -n 1 "$err" | sed "s/^.*': //")  # the reason, without the path
    if [[ $expect == ok && $status -eq 0 ]] && grep -q '^#total ' "$out"; then
        outcome=read
        detail="$(grep '^#unique ' "$out") $(grep '^#total ' "$out")"
    elif [[ $status -eq 1 && -s $err ]] && grep -q "^#error $expect\$" "$out"; then
        outcome="failed"
    elif [[ $status -eq 1 && $expect == undecodable ]] && grep -q '^#error undecodable$' "$out"; then
        outcome="failed"  # undecodable bytes end the open without a message, as in the window
        detail="#error undecodable"
    elif [[ $status -eq 1 && -s $err ]]; then
        outcome="failed"  # a clean failure other than the expected one: still no crash
    else
        outcome="FAULT"
        detail="exit $status: ${detail:-no message}"
        failures=$((failures + 1))
    fi
    row "$name" "$size_mb" "$outcome" "${detail:0:62}" "$wall" "$peak_mb" "$ratio"
    [[ $outcome == FAULT ]] && tail -n 5 "$err" >&2
    return 0
}

run_case one_field "$work/one_field.csv" other
run_case random "$work/random.bin" undecodable
run_case short_words "$work/short_words.csv" ok
run_case letters "$work/letters.csv" ok

if ((failures > 0)); then
    echo "$failures case(s) neither worked nor failed cleanly" >&2
    exit 1
fi
