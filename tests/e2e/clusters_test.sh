#!/usr/bin/env bash
# Characters of other scripts on a real terminal: a small program draws rows
# of CJK, Hangul, Kana, emoji and combining sequences through the emulator
# and the host renderer, then puts a "|" at column 21 of each row by an
# absolute position. The rows tmux shows must be those the program expects
# by its widths: a width that tmux sees otherwise moves the "|" or the
# character drawn after the wide one.
#   clusters_test.sh ZEK DRAW_PROGRAM
source "$(dirname "$0")/lib.sh"
DRAW=$(realpath "$2")
export LC_ALL=C.UTF-8

start_shell 80 24
tm send-keys -t e2e "clear; '$DRAW' '$WORK/expected'" Enter
wait_for '^DONE'
wait_until "the expected rows are written" test -s "$WORK/expected"

row_number=0
while IFS= read -r want; do
  row_number=$((row_number + 1))
  check "row $row_number shows $want" [ "$(tm capture-pane -p -t e2e | sed -n "${row_number}p")" = "$want" ]
done <"$WORK/expected"
check "every row was checked" [ "$row_number" -ge 14 ]

tm send-keys -t e2e Enter
wait_for '\$'
finish
