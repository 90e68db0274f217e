#!/usr/bin/env bash
# Times the headless driver against sort|uniq and a Python Counter script on one generated
# word list, and the driver's interactive refreshes; prints medians, ratios and peak memory.
#
# usage: bench/compare.sh [BUILD_DIR]        (default: build)
# environment: WORDS (10000000), VOCABULARY (2400000), SEED (1), RUNS (5), DATA (file to use),
#              SCRIPT (the list's kind: ascii, cyrillic, greek, latin, cjk or mixed; default ascii)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
words=${WORDS:-10000000}
vocabulary=${VOCABULARY:-2400000}
seed=${SEED:-1}
script=${SCRIPT:-ascii}
runs=${RUNS:-5}
driver=$build/bench/tessary_bench
generator=$build/bench/generate_words

for tool in hyperfine /usr/bin/time python3 "$driver" "$generator"; do
  if ! command -v "$tool" >/dev/null; then
    echo "compare.sh: $tool is missing (scripts/install_deps.sh --extra; build tessary_bench generate_words)" >&2
    exit 1
  fi
done

# The ASCII list keeps its old name, so files generated before lists had a kind are reused.
suffix=$([[ $script == ascii ]] && echo "" || echo "-$script")
data=${DATA:-$build/bench-data/words-$words-$vocabulary-$seed$suffix.csv}
if [[ ! -s $data ]]; then
  mkdir -p "$(dirname "$data")"
  echo "generating $data" >&2
  "$generator" --words "$words" --vocabulary "$vocabulary" --seed "$seed" --script "$script" \
    --output "$data.tmp"
  mv "$data.tmp" "$data"
fi
file_bytes=$(stat -c %s "$data")
cat "$data" >/dev/null  # every tool starts from the page cache

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

q=$(printf '%q' "$data")
# The window's open shows one screen of the table; the second line also writes out all of it,
# as the other tools do.
names=("tessary_bench open (Word asc)" "tessary_bench + whole table" "tr|sort|uniq -c|sort -nr"
       "python csv+Counter")
commands=(
  "$(printf '%q' "$driver") $q --sort Word --order asc --rows 40 >/dev/null"
  "$(printf '%q' "$driver") $q --sort Word --order asc >/dev/null"
  "tr , '\\n' < $q | LC_ALL=C sort | uniq -c | sort -nr >/dev/null"
  "python3 $(printf '%q' "$here/count_words.py") $q >/dev/null"
)

# Wall-clock medians; every tool but the first writes its whole frequency table to /dev/null.
hyperfine_args=(--shell=bash --warmup 1 --runs "$runs" --style basic --export-json "$work/times.json")
for i in "${!names[@]}"; do hyperfine_args+=(-n "${names[$i]}" "${commands[$i]}"); done
hyperfine "${hyperfine_args[@]}" >&2

# Peak resident memory of the largest process of each command, in kB.
for i in "${!names[@]}"; do
  /usr/bin/time -f %M -o "$work/rss.$i" bash -c "${commands[$i]}"
done

# The driver's own stage timings over several runs.
for ((run = 0; run < runs; run++)); do
  "$driver" "$data" --sort Word --order asc --rows 0 --times 2>>"$work/stages" >/dev/null
done

python3 - "$work" "$file_bytes" "$words" "$data" "${names[@]}" <<'EOF'
import json, statistics, sys
work, file_bytes, words, data, names = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5:]
results = json.load(open(f"{work}/times.json"))["results"]
median = {r["command"]: r["median"] for r in results}
cpu = {r["command"]: r["user"] + r["system"] for r in results}
rss_mb = {name: int(open(f"{work}/rss.{i}").read().split()[-1]) / 1024 for i, name in enumerate(names)}
baseline = median[names[2]]

print(f"file: {data}\n{words} words, {file_bytes / 1e6:.1f} MB\n")
print(f"{'command':<32}{'median s':>10}{'vs sort|uniq':>14}{'cpu s':>8}{'peak MB':>10}{'x file':>8}")
for name in names:
    print(f"{name:<32}{median[name]:>10.3f}{median[name] / baseline:>14.3f}{cpu[name]:>8.3f}"
          f"{rss_mb[name]:>10.0f}{rss_mb[name] * 1048576 / file_bytes:>8.2f}")
print("(cpu s: mean user+system time of all processes; peak MB: the largest single process;\n"
      " sort fed by a pipe keeps its memory small by spilling runs to temporary files)")

stages = {}
for line in open(f"{work}/stages"):
    _, name, ms = line.split()
    stages.setdefault(name, []).append(float(ms))
print(f"\n{'driver stage (median of ' + str(len(stages['read'])) + ')':<32}{'ms':>10}")
for name, values in stages.items():
    print(f"{name:<32}{statistics.median(values):>10.1f}")

open_s = median[names[0]]
ms = {name: statistics.median(values) for name, values in stages.items()}
checks = [
    ("open <= 1/10 of sort|uniq", open_s <= baseline / 10, f"{open_s:.3f} s vs {baseline / 10:.3f} s"),
    ("  the same with the whole table", median[names[1]] <= baseline / 10,
     f"{median[names[1]]:.3f} s vs {baseline / 10:.3f} s"),
    ("open < 1.5 s", open_s < 1.5, f"{open_s:.3f} s"),
    ("open peak memory <= 2x file", max(rss_mb[n] for n in names[:2]) * 1048576 <= 2 * file_bytes,
     f"{max(rss_mb[n] for n in names[:2]):.0f} MB vs {2 * file_bytes / 1048576:.0f} MB"),
    ("keystroke < 50 ms", ms["keystroke"] < 50, f"{ms['keystroke']:.1f} ms"),
    ("heading click < 300 ms", ms["heading-click"] < 300, f"{ms['heading-click']:.1f} ms"),
    ("alteration switch < 1 s", ms["alter-switch"] < 1000, f"{ms['alter-switch']:.1f} ms"),
]
print()
for label, ok, figure in checks:
    print(f"{'met   ' if ok else 'MISSED'} {label:<30} {figure}")
EOF
