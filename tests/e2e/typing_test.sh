#!/usr/bin/env bash
# The real editor in tmux: typing lines with RETURN and TAB, moving with the
# arrows and SHIFT PREV SCREEN, and what the screen and the status row show.
source "$(dirname "$0")/lib.sh"

start_shell 80 24
tm send-keys -t e2e "'$ZEK'; echo EXIT=\$?" Enter
wait_for 'Insert ON'

tm send-keys -t e2e -l "first line"
tm send-keys -t e2e Enter
tm send-keys -t e2e Tab
tm send-keys -t e2e -l "indented"
tm send-keys -t e2e Enter
tm send-keys -t e2e -l "third"
wait_for '^third'
check "three lines typed" bash -c "[ \"\$(tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '1,3p')\" = \"\$(printf 'first line\n        indented\nthird')\" ]"
check "status after typing" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '24p' | grep -qE '^ Line: 3 +Column: 6 '"
check "cursor after typing" [ "$(flags '#{cursor_y},#{cursor_x}')" = "2,5" ]

tm send-keys -t e2e Up Left Left
wait_for 'Line: 2 +Column: 4 '
check "cursor after the arrows" [ "$(flags '#{cursor_y},#{cursor_x}')" = "1,3" ]

tm send-keys -t e2e -l "X"
wait_for '^   X     indented'
check "insert in the middle of the tab's spaces" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '2p' | grep -qx '   X     indented'"

tm send-keys -t e2e S-PPage
wait_for 'Line: 1 +Column: 1 '
check "SHIFT PREV SCREEN goes to the top" [ "$(flags '#{cursor_y},#{cursor_x}')" = "0,0" ]

tm send-keys -t e2e F8
wait_for 'Are you sure'
tm send-keys -t e2e y
wait_for 'EXIT=[0-9]+'
check "exit status 0" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=0'"
finish
