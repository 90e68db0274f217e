#!/usr/bin/env bash
# The driver's --rules-result: the remaining words in the Word order, as records and as dice
# lines; a dice save that the number of words does not allow exits 1 with the message and
# writes nothing.
# usage: rules_result_check.sh DRIVER RULES_CSV
set -u
driver=$1 input=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
expect_file() {  # NAME EXPECTED_BYTES (printf format)
    if ! cmp -s <(printf "$2") "$work/$1"; then
        echo "$1 differs:"
        diff -u <(printf "$2" | cat -A) <(cat -A "$work/$1" 2>&1)
        failed=1
    fi
}
# Four words remain: ant and sun (twice each), then Ant and card by the Word order.
"$driver" "$input" --rule-top 4 --rules-result "$work/plain.txt" --rows 0 >/dev/null || failed=1
expect_file plain.txt 'Ant\r\nant\r\ncard\r\nsun\r\n'
"$driver" "$input" --rule-top 4 --rules-result "$work/dice.txt" --dice 2 --rows 0 >/dev/null || failed=1
expect_file dice.txt '11\tAnt\r\n12\tant\r\n21\tcard\r\n22\tsun\r\n'
# Five words cannot be rolled with six-sided dice.
"$driver" "$input" --rule-top 5 --rules-result "$work/refused.txt" --dice 6 --rows 0 \
    >/dev/null 2>"$work/stderr"
status=$?
if [[ $status -ne 1 ]]; then echo "refused save: exit $status, expected 1"; failed=1; fi
if ! grep -qx 'tessary_bench: The list has 5 words; dice rolls need 6 (6^1).' "$work/stderr"; then
    echo "refused save: standard error was:"; cat "$work/stderr"; failed=1
fi
if [[ -e $work/refused.txt ]]; then echo "refused save wrote a file"; failed=1; fi
exit $failed
