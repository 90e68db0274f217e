#!/usr/bin/env bash
# The driver inside a memory control group far smaller than a list needs: it must refuse the
# list with its message and exit 1, not be ended by the out-of-memory killer (exit 137).
# Skipped (exit 77) where no memory group can be made here: not root, or no memory controller.
# usage: memory_group_check.sh DRIVER GENERATOR
set -uo pipefail
driver=$1 generator=$2
limit=$((64 << 20))

work=$(mktemp -d)
group=""
cleanup() {
    [[ -n "$group" && -d "$group" ]] && rmdir "$group" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

make_group() {
    local name=tessary_memory_check_$$
    if [[ -f /sys/fs/cgroup/cgroup.controllers ]] && grep -qw memory /sys/fs/cgroup/cgroup.controllers &&
        grep -qw memory /sys/fs/cgroup/cgroup.subtree_control 2>/dev/null; then
        group=/sys/fs/cgroup/$name
        mkdir "$group" 2>/dev/null && echo "$limit" >"$group/memory.max" 2>/dev/null && return 0
    elif [[ -d /sys/fs/cgroup/memory ]]; then
        group=/sys/fs/cgroup/memory/$name
        mkdir "$group" 2>/dev/null && echo "$limit" >"$group/memory.limit_in_bytes" 2>/dev/null && return 0
    fi
    [[ -n "$group" && -d "$group" ]] && rmdir "$group" 2>/dev/null
    group=""
    return 1
}

if [[ $(id -u) -ne 0 ]] || ! make_group; then
    echo "memory_group_check: skipped, no memory control group can be made here" >&2
    exit 77
fi

# About 64 MB of words: an open of it needs about twice that.
"$generator" --words 6500000 --output "$work/list.csv" || exit 1
(echo "$BASHPID" >"$group/cgroup.procs" && exec "$driver" "$work/list.csv" --rows 1) \
    >"$work/out" 2>"$work/err"
status=$?
if [[ $status -ne 1 ]] || ! grep -q '^#error other$' "$work/out" ||
    ! grep -q 'not enough memory: the list needs about [0-9.]* GB and [0-9.]* GB are available' \
        "$work/err"; then
    echo "memory_group_check: exit $status (1 expected), output:" >&2
    cat "$work/out" "$work/err" >&2
    exit 1
fi
echo "memory_group_check: refused with: $(cat "$work/err")"
