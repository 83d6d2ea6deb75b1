#!/usr/bin/env bash
# The real editor in tmux: CTRL DO records a macro on PF1 (the PC's F1) with
# its echoes, PF1 plays it, SHIFT DO writes MACROS.ZEK and SHIFT EXIT saves;
# the next start reads the macro file back and the key plays the same.
source "$(dirname "$0")/lib.sh"

start_shell 80 24
tm send-keys -t e2e "'$ZEK' NOTE.TXT; echo EXIT=\$?" Enter
wait_for 'Insert ON'

tm send-keys -t e2e C-F12
wait_for 'MACRO DEFINITION: Push macro key to be defined.'
tm send-keys -t e2e F1
wait_for 'Enter macro, CNTL-<Return> to end:'
tm send-keys -t e2e -l "ab"
tm send-keys -t e2e Enter
tm send-keys -t e2e Up
wait_for 'Enter macro, CNTL-<Return> to end: ab §'
check "the recording echoes the letters and a section sign for UP" \
  bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '24p' | grep -q '^Enter macro, CNTL-<Return> to end: ab §$'"
# Ctrl-Alt-m is CTRL MAIN SCREEN, which ends a recording as CTRL RETURN does.
tm send-keys -t e2e M-Enter
wait_for 'Insert ON'
check "recording typed nothing" [ "$(row 1)" = "" ]

# ab, RETURN, then UP: each play adds a line above the one it leaves.
tm send-keys -t e2e F1
wait_for '^ab$'
tm send-keys -t e2e F1
wait_for 'Line: 1 '
tm send-keys -t e2e -l "z"
wait_for '^zab$'
check "the macro played twice" bash -c "[ \"\$(tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '1,3p')\" = \"\$(printf 'zab\nab\n')\" ]"

tm send-keys -t e2e S-F12
wait_until "SHIFT DO to write MACROS.ZEK" [ -s "$WORK/files/MACROS.ZEK" ]
tm send-keys -t e2e S-F10
wait_for 'EXIT=[0-9]+'
check "exit status 0" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=0'"
check "the text saved" [ "$(od -An -c "$WORK/files/NOTE.TXT" | tr -s ' ')" = "$(printf 'zab\nab\n' | od -An -c | tr -s ' ')" ]
check "MACROS.ZEK is 2400 bytes" [ "$(stat -c %s "$WORK/files/MACROS.ZEK")" = 2400 ]
check "slot 4 holds a, b, RETURN and UP" \
  [ "$(od -An -tx1 -j 400 -N 10 "$WORK/files/MACROS.ZEK" | tr -d ' \n')" = "610062000d0027010000" ]

tm send-keys -t e2e clear Enter
tm send-keys -t e2e "'$ZEK' OTHER.TXT; echo EXIT=\$?" Enter
wait_for 'OTHER.TXT'
tm send-keys -t e2e F1
wait_for '^ab$'
check "the loaded macro plays" [ "$(row 1)" = "ab" ]
tm send-keys -t e2e F8
wait_for 'Are you sure'
tm send-keys -t e2e y
wait_for 'EXIT=[0-9]+'
finish
