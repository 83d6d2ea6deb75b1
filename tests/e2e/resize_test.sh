#!/usr/bin/env bash
# The text area takes every row and every column the terminal has: resized
# while editing, the screen is drawn at the new size with the cursor's line
# on it and long lines across the whole width, typing goes on where it was,
# and the saved file has every key typed at every size.
source "$(dirname "$0")/lib.sh"

rule() { printf '\u2500%.0s' $(seq "$1"); }
row_is() { [ "$(row "$1" | sed 's/ *$//')" = "$2" ]; }
row_has() { row "$1" | grep -q -- "$2"; }
laid_out() {  # laid_out ROWS COLUMNS: the rule and the status row on the last two,
  # the insert indicator ending on the status row's last column but one
  local status
  status="$(row "$1" | sed 's/ *$//')"
  row_is $(($1 - 1)) "$(rule "$2")" && [[ "$status" == *"Insert ON" ]] && [ ${#status} -eq $(($2 - 2)) ]
}
# Line 32 is longer than the widest screen here; W is typed into its
# column 101, beyond the classic screen's last column.
long="line 32 $(printf 'abcdefghij%.0s' $(seq 20))"
typed_long="${long:0:100}W${long:100}"
long_shown() { row_is "$1" "${typed_long:0:$2}"; }  # long_shown ROW COLUMNS

start_shell 80 24
{
  for n in $(seq 1 31); do echo "line $n"; done
  echo "$long"
  for n in $(seq 33 100); do echo "line $n"; done
} > "$WORK/files/rows.txt"
tm send-keys -t e2e "clear; '$ZEK' rows.txt; echo EXIT=\$?" Enter
wait_for 'Insert ON'
tm send-keys -t e2e -l "A"
wait_for '^Aline 1$'
# Down to line 31: the cursor on row 22, line 10 on row 1.
for _ in $(seq 30); do tm send-keys -t e2e Down; done
wait_until "line 31 on row 22" row_is 22 "line 31"
check "at 80x24: line 10 on row 1" row_is 1 "line 10"

tm resize-window -t e2e -x 150 -y 45
wait_until "the screen laid out at 150x45" laid_out 45 150
check "150x45: 43 text rows, line 52 on row 43" row_is 43 "line 52"
check "150x45: the cursor's line on its row" row_is 22 "line 31"
check "150x45: the long line across all 150 columns" row_is 23 "${long:0:150}"
tm send-keys -t e2e -l "B"
wait_until "B typed on line 31" row_is 22 "lBine 31"
# Typing at column 101 of the long line: no shift of the view.
tm send-keys -t e2e Down
for _ in $(seq 98); do tm send-keys -t e2e Right; done
tm send-keys -t e2e -l "W"
wait_until "W typed in column 101" long_shown 23 150
check "150x45: the view did not move" row_is 22 "lBine 31"
# Back to column 3, where B left the cursor.
tm send-keys -t e2e S-Left Right Right

# Down to line 41 on row 32, then a screen of 24 text rows: the cursor's
# line goes on its last row.
for _ in $(seq 9); do tm send-keys -t e2e Down; done
wait_until "line 41 on row 32" row_is 32 "line 41"
tm resize-window -t e2e -x 90 -y 26
wait_until "the screen laid out at 90x26" laid_out 26 90
check "90x26: the cursor's line on the last text row" row_is 24 "line 41"
check "90x26: line 18 on row 1" row_is 1 "line 18"
check "90x26: the line typed on before" row_is 14 "lBine 31"
check "90x26: the long line across all 90 columns" long_shown 15 90
tm resize-window -t e2e -x 150 -y 45
wait_until "the screen laid out at 150x45 again" laid_out 45 150
check "150x45 again: the cursor's line stays on row 24" row_is 24 "line 41"
check "150x45 again: line 60 on row 43" row_is 43 "line 60"
check "150x45 again: the long line across all 150 columns" long_shown 15 150
tm send-keys -t e2e -l "C"
wait_until "C typed on line 41" row_is 24 "liCne 41"

# Below 80x24 the notice, then the screen again at 80x24.
tm resize-window -t e2e -x 70 -y 20
wait_for 'ZEK needs a terminal of at least 80 columns and 24 rows.'
tm resize-window -t e2e -x 80 -y 24
wait_until "the screen laid out at 80x24" laid_out 24 80
check "80x24: the cursor's line on row 22" row_is 22 "liCne 41"
check "80x24: no notice" bash -c "! tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'ZEK needs'"
tm send-keys -t e2e -l "D"
wait_until "D typed on line 41" row_is 22 "liCDne 41"

tm send-keys -t e2e S-F10
wait_for 'EXIT=0'
{
  echo "Aline 1"
  for n in $(seq 2 30); do echo "line $n"; done
  echo "lBine 31"
  echo "$typed_long"
  for n in $(seq 33 40); do echo "line $n"; done
  echo "liCDne 41"
  for n in $(seq 42 100); do echo "line $n"; done
} > "$WORK/expected.txt"
check "the saved file has every key typed at every size" cmp -s "$WORK/expected.txt" "$WORK/files/rows.txt"
finish
