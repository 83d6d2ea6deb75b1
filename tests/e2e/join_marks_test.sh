#!/usr/bin/env bash
# Joins and the block in the real editor: Backspace at column 1 of the
# block's first line, and Delete at the end of a line holding both marks or
# the end mark, leave no block, so DO beeps and the Delete after it removes
# one character. Then a join of two lines of 6000 characters in a text far
# larger than the window, saved whole.
source "$(dirname "$0")/lib.sh"

start_shell 80 24
cd "$WORK/files"

# saved_as FILE EXPECTED: FILE holds exactly the bytes of EXPECTED.
saved_as() { cmp -s "$1" "$2"; }

# join_case NAME KEYS WHERE ROW EXPECTED: on a fresh aaa/bbb/ccc, the keys
# (tmux names, one string) are sent; the joined line ROW must show and the
# status WHERE (a pattern for "Line: L Column: C"); then DO and Delete, and
# EXIT saves; the file must hold EXPECTED (with \n for line ends).
join_case() {
  local name=$1 keys=$2 where=$3 rowText=$4 expected=$5
  printf 'aaa\nbbb\nccc\n' >text.txt
  rm -f text.BAK
  printf '%b' "$expected" >"$WORK/expected"
  tm send-keys -t e2e "clear; '$ZEK' text.txt; echo EXIT=\$?" Enter
  wait_for 'Insert ON'
  # shellcheck disable=SC2086 # the keys are separate tmux key names
  tm send-keys -t e2e $keys
  wait_for "^$rowText\$"
  wait_for "$where"
  # Without a block DO only beeps; Delete then removes the character at
  # the cursor instead of the block's lines.
  tm send-keys -t e2e F12 DC
  wait_for "^${rowText%?}\$"
  tm send-keys -t e2e F10
  WAIT_SECONDS=10 wait_until "$name: saved" saved_as text.txt "$WORK/expected"
  check "$name: no block was left for DO" cmp -s text.txt "$WORK/expected"
  tm send-keys -t e2e F8
  wait_for 'Are you sure'
  tm send-keys -t e2e y
  wait_for 'EXIT=0'
  tm send-keys -t e2e clear Enter
  wait_until "$name: the shell is back" bash -c "! tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT='"
}

join_case "Backspace at column 1 of the block's first line" \
  "Down End Down C-End Up BSpace" 'Line: 1 +Column: 4 ' 'aaabbb' 'aaabb\nccc\n'
join_case "Delete at the end of a line holding both marks" \
  "End C-End S-Right DC" 'Line: 1 +Column: 4 ' 'aaabbb' 'aaabb\nccc\n'
join_case "Delete at the end of the block's last line" \
  "End Down C-End S-Right DC" 'Line: 2 +Column: 4 ' 'bbbccc' 'aaa\nbbbcc\n'

# Sixty lines of 6000 characters: line 30 takes in line 31, though the
# window holds less than twelve such lines.
letters=abcdefghijklmnopqrstuvwxyz
line_of() { head -c 6000 /dev/zero | tr '\0' "${letters:$(($1 % 26)):1}"; }
for i in $(seq 0 59); do line_of "$i"; echo; done >long.txt
for i in $(seq 0 59); do
  line_of "$i"
  ((i == 29)) || echo  # line 30 goes on with line 31
done >"$WORK/long.expected"
rm -f long.BAK
tm send-keys -t e2e "clear; '$ZEK' long.txt; echo EXIT=\$?" Enter
wait_for 'Insert ON'
tm send-keys -t e2e F7
wait_for 'Go to what line'
tm send-keys -t e2e -l 30
tm send-keys -t e2e Enter
wait_for 'Line: 30 +Column: 1 '
tm send-keys -t e2e S-Right
wait_for 'Line: 30 +Column: 6001 '
tm send-keys -t e2e DC
# The cursor stays; the characters of line 31 come up behind it.
wait_for '^d+e+ *$'
check "the long join is not refused" bash -c "! tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'SORRY'"
tm send-keys -t e2e F10
WAIT_SECONDS=30 wait_until "the long text saved" saved_as long.txt "$WORK/long.expected"
check "the saved file holds the joined line" cmp -s long.txt "$WORK/long.expected"
tm send-keys -t e2e F8
wait_for 'Are you sure'
tm send-keys -t e2e y
wait_for 'EXIT=0'
finish
