#!/usr/bin/env bash
# Measures the real window under Xvfb opening one word list: the wall-clock seconds from Return
# in the open-file dialog (the list needs no clean-up question) until the window is idle with
# the table painted, and the process's peak resident memory.
#
#   scripts/measure_open.sh [-b BINARY] [-r RUNS] [-s SHOT.png] LIST
#     -b  the executable (default: build/ui/tessary_analyzer)
#     -r  runs, each in a fresh program; prints every run and the medians (default: 3)
#     -s  a screenshot of the screen once the first run's open is over
#
# Idle means no CPU tick over the last 300 ms (user and system time of the whole process from
# /proc/PID/stat); the open ends where that quiet stretch began, so it includes the search
# preparation that the window runs once the table is shown. The peak is VmHWM
# of /proc/PID/status, read just before the program is closed.
set -euo pipefail
cd "$(dirname "$0")/.."

binary=build/ui/tessary_analyzer
runs=3
shot=""
while getopts "b:r:s:" option; do
  case $option in
    b) binary=$OPTARG ;;
    r) runs=$OPTARG ;;
    s) shot=$(realpath -m "$OPTARG") ;;
    *) sed -n '6,9p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[[ $# -eq 1 ]] || { sed -n '6,9p' "$0" >&2; exit 2; }
binary=$(realpath "$binary")
list=$(realpath "$1")

source scripts/window_session.sh

# CPU nanoseconds of the program, threads that have ended included (/proc/PID/stat counts
# them; the schedstat of /proc/PID/task/* loses a thread's time when it ends), in clock ticks.
cpu_ns() {
  local fields
  read -r -a fields <<<"$(sed 's/.*) //' /proc/"$app_pid"/stat)"
  echo $(((fields[11] + fields[12]) * 1000000000 / $(getconf CLK_TCK)))
}

# Waits until the program is idle; prints the time (microseconds) at which it became idle.
wait_idle() {
  local times=() cpus=() first=0 n
  while :; do
    times+=("${EPOCHREALTIME/./}")
    cpus+=("$(cpu_ns)")
    n=$((${#times[@]} - 1))
    while ((times[n] - times[first] > 300000)); do first=$((first + 1)); done
    if ((first > 0 && cpus[n] == cpus[first - 1])); then
      echo "${times[first - 1]}"
      return
    fi
    sleep 0.02
  done
}

peak_kb() { awk '/^VmHWM:/ { print $2 }' /proc/"$app_pid"/status; }

# Opens the list in a fresh program; prints the seconds of the open and the peak in kB.
measure_once() {
  local start end peak
  start_program
  wait_idle >/dev/null
  type_into_open_dialog "$list"
  wait_idle >/dev/null
  start=${EPOCHREALTIME/./}
  xdotool key Return
  end=$(wait_idle)
  peak=$(peak_kb)
  if [[ -n $shot ]]; then
    import -window root "$shot"
    shot=""
  fi
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
  awk -v us=$((end - start)) -v kb="$peak" 'BEGIN { printf "%.3f %d\n", us / 1e6, kb }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

file_bytes=$(stat -c %s "$list")
cat "$list" >/dev/null  # the page cache holds it for every run
results=()
for ((run = 1; run <= runs; ++run)); do
  results+=("$(measure_once)")
  echo "run $run: ${results[-1]% *} s, peak $((${results[-1]#* } / 1024)) MB" >&2
done
seconds=$(printf '%s\n' "${results[@]}" | awk '{ print $1 }' | median)
peak=$(printf '%s\n' "${results[@]}" | awk '{ print $2 }' | median)
awk -v s="$seconds" -v kb="$peak" -v bytes="$file_bytes" -v name="$(basename "$list")" 'BEGIN {
  printf "%s (%.1f MB): open %.3f s, peak %.0f MB = %.2f x file (medians of the runs)\n",
         name, bytes / 1e6, s, kb / 1024, kb * 1024 / bytes }'
