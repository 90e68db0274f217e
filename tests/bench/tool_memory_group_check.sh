#!/usr/bin/env bash
# Each heavy tool of the driver inside a memory control group where the open of the list fits
# and the tool does not: it must refuse with the "not enough memory" message and exit 1, not be
# ended by the out-of-memory killer (exit 137). Same Letters is left out: its peak stays below
# the open's own, so no group lets the open in and keeps it out.
# Skipped (exit 77) where no memory group can be made here, in a sanitizer build (its shadow
# memory and quarantine move the limits), or where the open alone does not fit the group.
# usage: tool_memory_group_check.sh DRIVER GENERATOR [plain|sanitized]
set -uo pipefail
driver=$1 generator=$2 build=${3:-plain}

work=$(mktemp -d)
group=""
v2=0
remove_group() {
    [[ -n "$group" && -d "$group" ]] && rmdir "$group" 2>/dev/null
    group=""
}
cleanup() {
    remove_group
    rm -rf "$work"
}
trap cleanup EXIT

skip() {
    echo "tool_memory_group_check: skipped, $1" >&2
    exit 77
}

make_group() {
    local name=tessary_tool_memory_check_$$
    if [[ -f /sys/fs/cgroup/cgroup.controllers ]] && grep -qw memory /sys/fs/cgroup/cgroup.controllers &&
        grep -qw memory /sys/fs/cgroup/cgroup.subtree_control 2>/dev/null; then
        group=/sys/fs/cgroup/$name v2=1
    elif [[ -d /sys/fs/cgroup/memory ]]; then
        group=/sys/fs/cgroup/memory/$name
    else
        return 1
    fi
    mkdir "$group" 2>/dev/null || { group=""; return 1; }
}

set_limit() {
    if ((v2)); then echo "$1" >"$group/memory.max"; else echo "$1" >"$group/memory.limit_in_bytes"; fi
}

# The group's peak use since it was made, or nothing where the system does not keep it.
group_peak() {
    if ((v2)); then cat "$group/memory.peak" 2>/dev/null; else cat "$group/memory.max_usage_in_bytes"; fi
}

# Runs the driver with its arguments inside the group; its exit status, output in $work/out, $work/err.
in_group() {
    (echo "$BASHPID" >"$group/cgroup.procs" && exec "$driver" "$@") >"$work/out" 2>"$work/err"
}

[[ $build == sanitized ]] && skip "a sanitizer build's memory is not the program's own"
[[ $(id -u) -eq 0 ]] && make_group || skip "no memory control group can be made here"
remove_group

# Nearly all words distinct: the tools' memory grows with the distinct words, the open's
# with the file. And a list of few distinct words, for the actions, which grow with the list.
"$generator" --words 2000000 --vocabulary 4000000 --exponent 0.2 --output "$work/distinct.csv" &&
    "$generator" --words 3000000 --vocabulary 2000 --output "$work/repeated.csv" &&
    "$generator" --words 1000 --vocabulary 500 --seed 7 --output "$work/reference.csv" || exit 1

# The limit: the open's peak in a new group, or its own estimate (twice the file and 16 MiB)
# when that is higher, and a little room.
limit_for() {
    local list=$1 estimate peak
    estimate=$((2 * $(stat -c %s "$list") + (16 << 20)))
    in_group "$list" --rows 1 || { echo "the open failed without a limit" >&2; exit 1; }
    peak=$(group_peak)
    [[ -n "$peak" ]] || skip "the group keeps no peak of its memory use"
    echo $(((peak > estimate ? peak : estimate) + (8 << 20)))
}

failures=0
expect_refusal() {
    local name=$1
    shift
    in_group "$@"
    local status=$?
    if [[ $status -ne 1 ]] || grep -q '^#error\|^#compare-error' "$work/out" ||
        ! grep -q 'not enough memory: the list needs about [0-9.]* GB and [0-9.]* GB are available' \
            "$work/err"; then
        echo "tool_memory_group_check: $name: exit $status (1 with the message expected):" >&2
        head -c 2000 "$work/out" "$work/err" >&2
        failures=$((failures + 1))
        return
    fi
    echo "tool_memory_group_check: $name refused with: $(cat "$work/err")"
}

check_list() {
    local list=$1
    shift
    local limit
    make_group || skip "no memory control group can be made here"
    limit=$(limit_for "$list") || exit $?
    limit=$((limit + ${extra_room:-0}))
    set_limit "$limit"
    in_group "$list" --rows 1 || skip "the open alone does not fit $limit bytes here"
    while [[ $# -gt 0 ]]; do
        local name=$1 arguments=$2
        shift 2
        # shellcheck disable=SC2086
        expect_refusal "$name" "$list" $arguments
    done
    remove_group
}

reference=$work/reference.csv
check_list "$work/distinct.csv" \
    "statistics" "--stats" \
    "one slip apart" "--similar slips"
# The comparison's group lets the reference's read in too (its estimate, as the open's), which
# the little room an open leaves above what it keeps may not: the comparison is what is refused.
extra_room=$((2 * $(stat -c %s "$reference") + (16 << 20))) check_list "$work/distinct.csv" \
    "comparison" "--compare $reference" \
    "comparison with match case" "--compare $reference --compare-match-case"
# --compare-summary prints the comparison before the action: the action is what is refused.
for action in remove-found keep-found add-missing; do
    check_list "$work/repeated.csv" "$action" \
        "--compare $reference --compare-match-case --compare-summary --compare-action $action"
    grep -q '^#compare only-here' "$work/out" || {
        echo "tool_memory_group_check: $action: the comparison did not finish first" >&2
        failures=$((failures + 1))
    }
done
exit $((failures > 0))
