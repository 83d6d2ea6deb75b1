#!/usr/bin/env bash
# The real editor in tmux, a real terminal: lines scrolled in at the bottom
# and the top one key at a time and ten at a time, pages, and views shifted
# sideways leave every row of the text area showing the line it should, as
# the renderer draws them with line feeds, reverse indexes and character
# shifts instead of whole screens.
source "$(dirname "$0")/lib.sh"

start_shell 80 24
# Line N: its number, then a long tail whose columns tell apart where a
# shifted view begins.
letters=abcdefghijklmnopqrstuvwxyz
for n in $(seq 1 200); do
  printf 'line %d: ' "$n"
  for k in $(seq 1 40); do printf '%s%02d ' "${letters:$(((n + k) % 26)):1}" "$k"; done
  printf '\n'
done >"$WORK/files/lines.txt"

# The expected row: columns FROM.. (1-based) of line N, 80 of them, trimmed.
expected() { sed -n "${1}p" "$WORK/files/lines.txt" | cut -c"$2"-$(($2 + 79)) | sed 's/ *$//'; }

# Rows 1..22 show lines TOP.. from column FROM.
shows_lines() {
  local top=$1 from=${2:-1} r
  for r in $(seq 1 22); do
    if [ "$(row "$r" | sed 's/ *$//')" != "$(expected $((top + r - 1)) "$from")" ]; then
      echo "row $r shows '$(row "$r")'"
      return 1
    fi
  done
}

tm send-keys -t e2e "'$ZEK' lines.txt; echo EXIT=\$?" Enter
wait_for 'Insert ON'

for _ in $(seq 1 30); do tm send-keys -t e2e Down; done
wait_for 'Line: 31 '
check "DOWN past row 22 scrolls line by line" shows_lines 10

tm send-keys -t e2e C-Down
wait_for 'Line: 41 '
check "ten lines at once at the bottom" shows_lines 20

for _ in $(seq 1 25); do tm send-keys -t e2e Up; done
wait_for 'Line: 16 '
check "UP past row 1 scrolls line by line" shows_lines 16

tm send-keys -t e2e C-Up
wait_for 'Line: 6 '
check "ten lines at once at the top" shows_lines 6

tm send-keys -t e2e PageDown
wait_for 'Line: 28 '
check "NEXT SCREEN" shows_lines 28
tm send-keys -t e2e PageUp
wait_for 'Line: 6 '
check "PREV SCREEN" shows_lines 6

# Along the line to column 81: the view moves on by 30 columns.
for _ in $(seq 1 80); do tm send-keys -t e2e Right; done
wait_for 'Column: 81 '
check "the view shifted right by 30" shows_lines 6 31
for _ in $(seq 1 50); do tm send-keys -t e2e Right; done
wait_for 'Column: 131 '
check "and once more" shows_lines 6 61
for _ in $(seq 1 71); do tm send-keys -t e2e Left; done
wait_for 'Column: 60 '
check "back to the left by 30" shows_lines 6 31
for _ in $(seq 1 5); do tm send-keys -t e2e Down; done
wait_for 'Line: 11 '
check "moving down keeps the shifted view" shows_lines 6 31

tm send-keys -t e2e F8
wait_for 'Are you sure|EXIT=[0-9]+'
if screen | grep -q 'Are you sure'; then tm send-keys -t e2e y; fi
wait_for 'EXIT=[0-9]+'
finish
