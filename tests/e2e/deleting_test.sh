#!/usr/bin/env bash
# Deleting in the real editor: Backspace at column 1 joins a line to the one
# before, Delete removes a character, Ctrl-Delete (CTRL REMOVE) a word, SHIFT
# REMOVE a line, F4 the rest of the text; the saved LF file holds exactly
# what is left.
source "$(dirname "$0")/lib.sh"

start_shell 80 24
cd "$WORK/files"

# wait_same FILE EXPECTED: until FILE holds exactly the bytes of EXPECTED.
wait_same() { wait_until "$1 to be saved as $2" cmp -s "$1" "$2"; }

printf 'alpha\nbeta gamma\ndelta\nepsilon\nzeta\n' >text.txt
tm send-keys -t e2e "clear; '$ZEK' text.txt; echo EXIT=\$?" Enter
wait_for 'Insert ON'
tm send-keys -t e2e Down
wait_for 'Line: 2 +Column: 1 '
tm send-keys -t e2e BSpace
wait_for 'Line: 1 +Column: 6 '
check "Backspace at column 1 joins the line to the one before" \
  bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '1p' | grep -qx 'alphabeta gamma'"
tm send-keys -t e2e DC
wait_for '^alphaeta gamma'
tm send-keys -t e2e C-M-k
wait_for '^alpha gamma'
tm send-keys -t e2e Down
wait_for 'Line: 2 +Column: 6 '
tm send-keys -t e2e M-K
wait_for '^epsilon'
tm send-keys -t e2e F10
printf 'alpha gamma\nepsilon\nzeta\n' >"$WORK/removed"
wait_same text.txt "$WORK/removed"
check "the removals are saved and nothing else changed" cmp text.txt "$WORK/removed"

tm send-keys -t e2e S-Left
wait_for 'Line: 2 +Column: 1 '
tm send-keys -t e2e M-e
tm send-keys -t e2e F10
# The file ended with a line end, so its new last line gets one too.
printf 'alpha gamma\ne\n' >"$WORK/erased"
wait_same text.txt "$WORK/erased"
check "F4 leaves the text up to the cursor's character" cmp text.txt "$WORK/erased"

tm send-keys -t e2e F8
wait_for 'Are you sure'
tm send-keys -t e2e y
wait_for 'EXIT=[0-9]+'
check "exit status 0" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=0'"
finish
