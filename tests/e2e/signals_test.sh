#!/usr/bin/env bash
# Ends by signal leave the terminal as it was; a resize repaints the screen,
# and a terminal made smaller than the screen shows a notice until it is
# large enough again.
source "$(dirname "$0")/lib.sh"

editor_gone() { ! pgrep -f "$ZEK sig.txt" >/dev/null; }
repainted_larger() {
  screen | sed -n '1p' | grep -qx 'hello' &&
    [ "$(screen | sed -n '29p' | sed 's/ *$//')" = "$(printf '\u2500%.0s' $(seq 100))" ]
}

restored() {
  [ "$(flags '#{alternate_on},#{cursor_flag},#{insert_flag},#{wrap_flag},#{scroll_region_upper},#{scroll_region_lower}')" = "0,1,0,1,0,23" ]
}

run_and_signal() {  # run_and_signal SIGNAL EXPECTED-STATUS
  tm send-keys -t e2e "clear; '$ZEK' sig.txt; echo EXIT=\$?; stty -a > '$WORK/stty'" Enter
  wait_for 'Insert ON'
  local pid
  pid=$(pgrep -n -f "$ZEK sig.txt")
  kill -s "$1" "$pid"
  wait_for 'EXIT=[0-9]+'
  check "$1: exit status $2" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=$2'"
  check "$1: terminal modes restored" restored
  wait_until "$1: the shell to write the terminal modes" file_holds "$WORK/stty" 'extproc'
  check "$1: cooked mode back" bash -c "grep -qw icanon '$WORK/stty' && grep -qw echo '$WORK/stty' && grep -qw isig '$WORK/stty'"
}

start_shell 80 24

# A resize repaints at the new size: the rule on row 29 of 30, across all
# 100 columns.
tm send-keys -t e2e "clear; '$ZEK' sig.txt; echo EXIT=\$?" Enter
wait_for 'Insert ON'
tm send-keys -t e2e -l "hello"
wait_for '^hello'
tm resize-window -t e2e -x 100 -y 30
wait_until "the screen repainted at 100x30" repainted_larger
check "resize keeps the text" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '1p' | grep -qx 'hello'"
check "resize puts the rule on row 29" bash -c "[ \"\$(tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '29p' | sed 's/ *\$//')\" = \"$(printf '\u2500%.0s' $(seq 100))\" ]"
check "resize puts the status on row 30" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '30p' | grep -q 'Insert ON'"
check "the rows between are empty text rows" bash -c "[ -z \"\$(tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '2,28p' | tr -d ' \n')\" ]"

# Too small: the notice alone, then the screen again once there is room.
tm resize-window -t e2e -x 60 -y 20
wait_for 'ZEK needs a terminal of at least 80 columns and 24 rows.'
check "too small: nothing but the notice" bash -c "[ \"\$(tmux -S '$SOCKET' capture-pane -p -t e2e | grep -v '^ *\$' | grep -vc 'ZEK needs\\|80 columns\\|24 rows')\" = 0 ]"
# While the notice is shown the editor reads no keys and draws nothing new,
# so nothing can be waited for here: the pauses let the keys arrive and the
# second resize be seen while the terminal is still too small.
tm send-keys -t e2e -l "ignored"
sleep 0.3
tm resize-window -t e2e -x 70 -y 30
sleep 0.3
check "still too narrow: still the notice" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'ZEK needs a terminal'"
tm resize-window -t e2e -x 80 -y 24
wait_for '^hello'
check "large enough: the text again, without the keys typed meanwhile" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '1p' | grep -qx 'hello'"
check "large enough: the rule on row 23" bash -c "[ \"\$(tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '23p')\" = \"$(printf '\u2500%.0s' $(seq 80))\" ]"
check "large enough: the status row" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '24p' | grep -q 'Insert ON'"
check "large enough: no notice" bash -c "! tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'ZEK needs'"
tm send-keys -t e2e F8
wait_for 'Are you sure'
tm send-keys -t e2e y
wait_for 'EXIT=0'
wait_until "the editor to end" editor_gone

run_and_signal TERM 143
run_and_signal HUP 129
run_and_signal SEGV 139
finish
