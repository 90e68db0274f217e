#!/usr/bin/env bash
# Checks the driver's subtraction (Remove Words Found with Match Case and Remove Duplicates,
# then the write) against a plain set difference computed in Python: the written lines must be
# the list's distinct words, in first-occurrence order, that the reference does not hold.
#
# usage: bench/check_subtraction.sh [BUILD_DIR]        (default: build)
# environment: WORDS (10000000), REFERENCE_WORDS (1000000), SEED (1), DATA and REFERENCE (files
#              to use instead of generated ones, which go to a temporary folder)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
driver=$build/bench/tessary_bench
generator=$build/bench/generate_words
for tool in python3 "$driver" "$generator"; do
  if ! command -v "$tool" >/dev/null; then
    echo "check_subtraction.sh: $tool is missing (build tessary_bench generate_words)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data=${DATA:-$work/list.csv}
reference=${REFERENCE:-$work/reference.csv}
[[ -s $data ]] || "$generator" --words "${WORDS:-10000000}" --seed "${SEED:-1}" --output "$data"
[[ -s $reference ]] ||
  "$generator" --words "${REFERENCE_WORDS:-1000000}" --seed "${SEED:-1}" --reference-pair \
    --output "$reference"

"$driver" "$data" --compare "$reference" --compare-match-case --compare-action remove-found \
  --remove-duplicates --rows 0 --write "$work/out.csv" >/dev/null

python3 - "$data" "$reference" "$work/out.csv" <<'PY'
import csv, sys

def words(path):
    # The clean-up the driver does: blank fields are dropped, TAB and LF taken out of words.
    with open(path, newline="", encoding="utf-8") as f:
        for record in csv.reader(f):
            for field in record:
                word = field.replace("\t", "").replace("\n", "")
                if word:
                    yield word

data, reference, written = sys.argv[1:]
there = set(words(reference))
expected = list(dict.fromkeys(w for w in words(data) if w not in there))
# One word a record, quoted as a field when it holds a comma or a quote.
with open(written, newline="", encoding="utf-8") as f:
    got = [field for record in csv.reader(f) for field in record]
print(f"list {data}: {len(expected)} distinct words not in the reference; written {len(got)}")
if got != expected:
    missing = set(expected) - set(got)
    extra = set(got) - set(expected)
    print(f"DIFFER: {len(missing)} words missing, {len(extra)} extra"
          + ("" if missing or extra else ", in another order"))
    sys.exit(1)
print("same lines as the plain set difference")
PY
