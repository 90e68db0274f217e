#!/usr/bin/env bash
# Measures the real window under Xvfb on lists of long words: the CPU time the process spends
# from a key press until it is idle again, for opening a list, one Page Down and the edits.
#
#   scripts/measure_long_words.sh [-b BINARY] [-d DATA_DIR] [-r RUNS] [-s SHOT.png] [LIST...]
#     -b  the executable (default: build/ui/tessary_analyzer)
#     -d  where the generated lists go (default: build/long-words)
#     -r  runs per list; each step prints its median (default: 3)
#     -s  a screenshot of the window after the first list is opened
#   Without LIST it generates and measures three lists, one word per line, of random letters:
#   300 words of 131,072 letters, 5 words of 131,072 and 3,000 words of 13,107.
#
# Steps, each timed from its key press: "open" is Return in the open-file dialog; "page down"
# is Page Down in the table once a row is selected; "remove" is Delete on the selected row;
# "prompt" is a double click on a row, which opens the edit prompt holding the word; "edit" is
# Return in that prompt, which replaces the word by itself and refreshes. CPU time is the sum
# over the process's threads of /proc/PID/task/*/schedstat (nanoseconds); idle means less than
# 2 ms of CPU in the last 250 ms or more, since a blinking text cursor keeps an idle window
# busy now and then. A LIST of short words (the 10,000,000-word benchmark list) works too.
set -euo pipefail
cd "$(dirname "$0")/.."

binary=build/ui/tessary_analyzer
data_dir=build/long-words
runs=3
shot=""
while getopts "b:d:r:s:" option; do
  case $option in
    b) binary=$OPTARG ;;
    d) data_dir=$OPTARG ;;
    r) runs=$OPTARG ;;
    s) shot=$(realpath -m "$OPTARG") ;;
    *) sed -n '4,8p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
binary=$(realpath "$binary")

# Writes COUNT distinct words of LENGTH random lower-case letters, one per line.
generate() {
  local count=$1 length=$2 output=$3
  [[ -s $output ]] && return
  mkdir -p "$(dirname "$output")"
  python3 - "$count" "$length" "$output.tmp" <<'EOF'
import random, string, sys
count, length, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
rng = random.Random(15)
with open(path, "w") as out:
    for _ in range(count):
        out.write("".join(rng.choices(string.ascii_lowercase, k=length)) + "\n")
EOF
  mv "$output.tmp" "$output"
}

lists=("$@")
if [[ ${#lists[@]} -eq 0 ]]; then
  generate 300 131072 "$data_dir/300x131072.csv"
  generate 5 131072 "$data_dir/5x131072.csv"
  generate 3000 13107 "$data_dir/3000x13107.csv"
  lists=("$data_dir/300x131072.csv" "$data_dir/5x131072.csv" "$data_dir/3000x13107.csv")
fi

source scripts/window_session.sh

# CPU nanoseconds of all threads of the program.
cpu_ns() {
  local total=0 run _
  for stat in /proc/"$app_pid"/task/*/schedstat; do
    read -r run _ 2>/dev/null <"$stat" || continue
    total=$((total + run))
  done
  echo "$total"
}

# Waits until the program is idle; prints the CPU nanoseconds it had used when it became idle.
wait_idle() {
  local times=() cpus=() first=0 n
  while :; do
    times+=("${EPOCHREALTIME/./}")
    cpus+=("$(cpu_ns)")
    n=$((${#times[@]} - 1))
    while ((times[n] - times[first] > 250000)); do first=$((first + 1)); done
    if ((first > 0 && cpus[n] - cpus[first - 1] < 2000000)); then
      echo "${cpus[first - 1]}"
      return
    fi
    sleep 0.02
  done
}

# Runs the given xdotool arguments and prints the seconds of CPU until the program is idle.
timed() {
  local before after
  before=$(wait_idle)
  before=$(cpu_ns)
  xdotool "$@"
  after=$(wait_idle)
  awk -v ns=$((after - before)) 'BEGIN { printf "%.3f", ns / 1e9 }'
}

median() { tr ' ' '\n' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Opens `list` in a fresh program and prints the five timings, separated by spaces.
measure_once() {
  local list=$1 save_shot=$2
  start_program
  wait_idle >/dev/null
  type_into_open_dialog "$list"
  local open page remove
  open=$(timed key Return)
  [[ -n $save_shot ]] && import -window root "$save_shot"
  # Select a row near the top of the table, then page down and remove the selected word.
  xdotool mousemove --window "$window" 100 120 click 1
  page=$(timed key Next)
  remove=$(timed key Delete)
  # The prompt of the edit, as the user sees it: the double click opens it, Return confirms.
  local show confirm
  show=$(timed mousemove --window "$window" 100 120 click --repeat 2 --delay 80 1)
  xdotool search --sync --onlyvisible --name "^Edit a current word$" >/dev/null
  confirm=$(timed key Return)
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
  echo "$open $page $remove $show $confirm"
}

printf '%-20s %9s %9s %9s %9s %9s   (CPU seconds, median of %d)\n' list open "page down" \
  remove prompt edit "$runs"
first=true
for list in "${lists[@]}"; do
  list=$(realpath "$list")
  cat "$list" >/dev/null  # the page cache holds it for every run
  results=()
  for ((run = 0; run < runs; ++run)); do
    save_shot=""
    if $first && [[ -n $shot ]]; then save_shot=$shot; fi
    first=false
    results+=("$(measure_once "$list" "$save_shot")")
  done
  columns=()
  for column in 1 2 3 4 5; do
    columns+=("$(printf '%s\n' "${results[@]}" | awk -v c=$column '{ print $c }' | tr '\n' ' ' |
      median)")
  done
  printf '%-20s %9s %9s %9s %9s %9s\n' "$(basename "$list")" "${columns[@]}"
done
[[ -n $shot ]] && echo "wrote $shot"
