#!/usr/bin/env bash
# The real editor in tmux on texts whose lines are many kilobytes long, so
# that every move pages: DOWN, DOWN, UP, UP over lines of 5000 and 60000
# characters comes back to column 1 of line 1, where a typed key goes in;
# RESUME onto a line longer than the window shows the lines above and below
# it; UP onto that line keeps column 1. And after a far jump that un-defines
# the block, row 24 is the status row alone once the warning has its key.
source "$(dirname "$0")/lib.sh"

start_shell 80 24

# A pane row's text, compared whole.
row_is() { [ "$(row "$1")" = "$2" ]; }
row_starts() { [ "${2}" = "$(row "$1" | cut -c1-${#2})" ]; }
ended_with_0() { screen | grep -q 'EXIT=0'; }
rows_below_drawn() { row_is 12 tttttttttttt && row_is 22 tttttttttttt; }

# A line of N times the character C, with its line end.
line_of() { head -c "$1" /dev/zero | tr '\0' "$2"; printf '\r\n'; }

# Lines of 5000, 60000 and 1 characters.
{ line_of 5000 a; line_of 60000 b; line_of 1 c; } >"$WORK/two.txt"
cp "$WORK/two.txt" "$WORK/files/two.txt"
tm send-keys -t e2e "clear; '$ZEK' two.txt; echo EXIT=\$?" Enter
wait_for 'Insert ON' 20
tm send-keys -t e2e Down Down
wait_for '^ Line: 3 +Column: 1 '
tm send-keys -t e2e Up Up
wait_for '^ Line: 1 +Column: 1 '
tm send-keys -t e2e -l X
wait_for '^ Line: 1 +Column: 2 '
check "the typed key shows at the line's start" row_starts 1 "Xaaaa"
tm send-keys -t e2e S-F10
wait_for 'EXIT=[0-9]+' 20
check "long lines: SHIFT EXIT ends with status 0" ended_with_0
check "long lines: the key went in at the line's first byte" \
  cmp -s "$WORK/files/two.txt" <({ printf 'X'; cat "$WORK/two.txt"; })
rm -f "$WORK/files/two."*

# A line of 70000 characters between a thousand short lines on each side.
{
  printf 'ssssssssss\r\n%.0s' $(seq 1000)
  line_of 70000 L
  printf 'tttttttttttt\r\n%.0s' $(seq 1000)
} >"$WORK/over.txt"
cp "$WORK/over.txt" "$WORK/files/over.txt"
tm send-keys -t e2e "clear; '$ZEK' over.txt; echo EXIT=\$?" Enter
wait_for 'Insert ON' 20
tm send-keys -t e2e F7
wait_for 'Go to what line'
tm send-keys -t e2e -l 1001
tm send-keys -t e2e Enter
wait_for '^ Line: 1001 +Column: 1 ' 20
check "RESUME: ten short lines above it" row_is 10 "ssssssssss"
check "RESUME: the long line on row 11" row_starts 11 "LLLLLLLLLL"
check "RESUME: the lines below it drawn" rows_below_drawn
tm send-keys -t e2e Down
wait_for '^ Line: 1002 +Column: 1 '
tm send-keys -t e2e Up
wait_for '^ Line: 1001 '
check "UP onto the long line: column 1" row_starts 24 " Line: 1001  Column: 1 "
tm send-keys -t e2e S-F10
wait_for 'EXIT=[0-9]+' 20
check "over-long line: SHIFT EXIT ends with status 0" ended_with_0
check "over-long line: the file as it was" cmp -s "$WORK/files/over.txt" "$WORK/over.txt"
rm -f "$WORK/files/over."*

# A far jump that takes a defined block out of memory.
LC_ALL=C awk 'BEGIN { for (n = 1; n <= 20000; n++) printf "line %d\r\n", n }' >"$WORK/files/big.txt"
tm send-keys -t e2e "clear; '$ZEK' big.txt; echo EXIT=\$?" Enter
wait_for 'Insert ON' 20
tm send-keys -t e2e End Down C-End
wait_for '^ Line: 2 '
tm send-keys -t e2e S-NPage
wait_for 'The block has been un-defined' 20
tm send-keys -t e2e Space
wait_for 'Line: 20001 ' 20
check "after the warning row 24 is the status row" row_starts 24 " Line: 20001 Column: 1 "
tm send-keys -t e2e F8
wait_for 'Are you sure you want to quit'
tm send-keys -t e2e -l y
wait_for 'EXIT=[0-9]+' 20

if ((FAILURES == 0)); then
  tm send-keys -t e2e "exit" Enter
  for _ in $(seq 50); do tm has-session -t e2e 2>/dev/null || break; sleep 0.1; done
fi
finish
