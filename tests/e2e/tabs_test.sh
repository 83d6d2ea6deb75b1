#!/usr/bin/env bash
# The real editor in tmux: Shift-Tab types a real tab, one byte the cursor
# steps over whole, text typed before it narrows it at once, and a character
# outside DEC Multinational is typed.
source "$(dirname "$0")/lib.sh"

row() { tmux -S "$SOCKET" capture-pane -p -t e2e | sed -n "$1p"; }

start_shell 80 24
tm send-keys -t e2e "'$ZEK'; echo EXIT=\$?" Enter
wait_for 'Insert ON'

tm send-keys -t e2e -l "ab"
tm send-keys -t e2e BTab
tm send-keys -t e2e -l "c"
wait_for 'Line: 1 +Column: 10 '
check "Shift-Tab spans to the tab stop" [ "$(row 1)" = "ab      c" ]

tm send-keys -t e2e Left Left
wait_for 'Line: 1 +Column: 3 '
check "LEFT steps over the whole tab" [ "$(row 1)" = "ab      c" ]
tm send-keys -t e2e -l "X"
wait_for 'Line: 1 +Column: 4 '
check "typing before the tab narrows it" [ "$(row 1)" = "abX     c" ]

tm send-keys -t e2e S-Right
tm send-keys -t e2e Enter
tm send-keys -t e2e -l "a"
tm send-keys -t e2e BTab
tm send-keys -t e2e -l "b"
wait_for 'Line: 2 +Column: 10 '
tm send-keys -t e2e S-Left
wait_for 'Line: 2 +Column: 1 '
tm send-keys -t e2e -l "XY"
wait_for 'Line: 2 +Column: 3 '
check "the tab keeps its stop while the line is typed into" [ "$(row 2)" = "XYa     b" ]
tm send-keys -t e2e Right
wait_for 'Line: 2 +Column: 4 '
check "RIGHT onto the tab leaves the row as it was" [ "$(row 2)" = "XYa     b" ]

# The euro sign travels as its three UTF-8 bytes and goes in as one
# character; the columns it takes are the column module's to count.
tm send-keys -t e2e -l "€"
wait_for 'Line: 2 +Column: 5 '
check "the euro sign goes in after the text before it" bash -c "row() { tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n \"\$1p\"; }; [ \"\$(row 2 | cut -c1-3)\" = 'XYa' ]"

tm send-keys -t e2e F8
wait_for 'Are you sure'
tm send-keys -t e2e y
wait_for 'EXIT=[0-9]+'
check "exit status 0" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=0'"
finish
