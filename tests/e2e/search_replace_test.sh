#!/usr/bin/env bash
# The real editor in tmux: a replace with confirmation (no, then yes), the
# warning when the matches run out before the count, a search that shows its
# match, a wild-card search typed over its help screen, and the file saved
# with the replacement made.
source "$(dirname "$0")/lib.sh"

start_shell 80 24
printf 'cat dog cat\ncat\nthe end\n' >"$WORK/files/notes.txt"
tm send-keys -t e2e "'$ZEK' notes.txt; echo EXIT=\$?" Enter
wait_for 'Insert ON'

tm send-keys -t e2e S-Home
wait_for 'Find what\?'
tm send-keys -t e2e -l "cat"
tm send-keys -t e2e Enter
wait_for 'Replace with what\?'
tm send-keys -t e2e -l "cow"
tm send-keys -t e2e Enter
wait_for 'How many times'
tm send-keys -t e2e -l "5"
tm send-keys -t e2e Enter
wait_for 'Confirm every time \(default=Yes\)\?'
tm send-keys -t e2e -l "y"
wait_for 'O.K. to replace\?'
# Keys wait in the terminal for the next question.
tm send-keys -t e2e -l "n"
tm send-keys -t e2e -l "y"
wait_for 'not found before the count expired'
check "the warning of the count" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'WARNING: The string was not found before the count expired.'"
tm send-keys -t e2e Space
wait_for '^cow$'
check "the text after the replaces" bash -c "[ \"\$(tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '1,3p')\" = \"\$(printf 'cat dog cat\ncow\nthe end')\" ]"

tm send-keys -t e2e Home
wait_for 'Find what\?'
tm send-keys -t e2e Up
tm send-keys -t e2e -l "dog"
tm send-keys -t e2e Enter
wait_for 'Line: 1 +Column: 5 '
check "a backward search finds dog" [ "$(flags '#{cursor_y},#{cursor_x}')" = "0,4" ]

tm send-keys -t e2e M-a
wait_for 'Find what\?'
tm send-keys -t e2e F11
wait_for 'Wild Card Commands:'
check "the wild-card help lists SELECT X" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q '<Select> X.*Accept any character as a match.'"
tm send-keys -t e2e -l "T"
tm send-keys -t e2e End
tm send-keys -t e2e -l "a"
tm send-keys -t e2e Enter
wait_for 'Line: 3 +Column: 1 '
check "a wild-card search from the help screen finds 'the' and shows the text" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '3p' | grep -qx 'the end'"

tm send-keys -t e2e S-F10
wait_for 'EXIT=[0-9]+'
check "exit status 0" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=0'"
check "byte for byte, LF line ends kept" bash -c "printf 'cat dog cat\\ncow\\nthe end\\n' | cmp -s - '$WORK/files/notes.txt'"
finish
