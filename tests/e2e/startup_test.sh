#!/usr/bin/env bash
# The real editor in tmux: first screen, status row, INSERT, CANCEL, and the
# terminal as it was afterwards.
source "$(dirname "$0")/lib.sh"

start_shell 80 24
tm send-keys -t e2e "echo BEFORE-ZEK; '$ZEK' notes.txt; echo EXIT=\$?; stty -a > '$WORK/stty'" Enter
wait_for 'Insert ON'

check "banner erased, text area empty" bash -c "[ -z \"\$(tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '1,22p' | tr -d ' \n')\" ]"
check "rule on row 23" bash -c "[ \"\$(tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '23p')\" = \"$(printf '\u2500%.0s' $(seq 80))\" ]"
check "status row" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '24p' | grep -qE '^ Line: 1 +Column: 1 +File: notes.txt +Insert ON'"
check "cursor at home" [ "$(flags '#{cursor_y},#{cursor_x}')" = "0,0" ]
check "alternate screen in use" [ "$(flags '#{alternate_on}')" = "1" ]

tm send-keys -t e2e IC
wait_for 'Insert OFF'
check "INSERT toggles the indicator" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '24p' | grep -q 'Insert OFF'"
tm send-keys -t e2e IC
wait_for 'Insert ON'
check "INSERT again toggles it back" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '24p' | grep -q 'Insert ON'"

tm send-keys -t e2e F8
wait_for 'Are you sure you want to quit\?'
tm send-keys -t e2e y
wait_for 'EXIT=[0-9]+'

check "exit status 0" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=0'"
check "main screen contents back" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q '^BEFORE-ZEK'"
check "main screen in use" [ "$(flags '#{alternate_on}')" = "0" ]
check "cursor visible" [ "$(flags '#{cursor_flag}')" = "1" ]
check "insert mode off" [ "$(flags '#{insert_flag}')" = "0" ]
check "wrap on" [ "$(flags '#{wrap_flag}')" = "1" ]
check "keypad normal" [ "$(flags '#{keypad_flag}')" = "0" ]
check "whole-screen scrolling region" [ "$(flags '#{scroll_region_upper},#{scroll_region_lower}')" = "0,23" ]
wait_until "the shell to write the terminal modes" file_holds "$WORK/stty" 'extproc'
check "cooked mode, echo, signals and flow control back" \
  bash -c "grep -qw icanon '$WORK/stty' && grep -qw echo '$WORK/stty' && grep -qw isig '$WORK/stty' && grep -qw ixon '$WORK/stty'"
check "nothing left in the directory" [ -z "$(ls -A "$WORK/files")" ]
finish
