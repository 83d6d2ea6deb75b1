#!/usr/bin/env bash
# The real editor in tmux: PRINT SCREEN (Alt-p) to a printer that fails. A
# full device, an lpr that never ends and one that floods its error output
# are each reported with one "SORRY!" message; a key puts the screen back,
# row 24 is the status row again, and no lpr is left running.
source "$(dirname "$0")/lib.sh"

start_shell 80 24
mkdir -p "$WORK/bin"
PIDS="$WORK/lpr.pids"

# fake_lpr NAME BODY: an lpr on the editor's PATH that notes its pid and
# that of what it starts.
fake_lpr() {
  mkdir -p "$WORK/$1"
  printf '#!/bin/sh\necho $$ >> "%s"\n%s\n' "$PIDS" "$2" > "$WORK/$1/lpr"
  chmod +x "$WORK/$1/lpr"
}
fake_lpr sleeper 'sleep 100000 & echo $! >> "'"$PIDS"'"; wait'
fake_lpr flooder 'yes flood >&2 & echo $! >> "'"$PIDS"'"; wait'

# A process that has ended is gone, also while it waits to be reaped.
gone() { ! kill -0 "$1" 2>/dev/null || grep -q ') Z ' "/proc/$1/stat" 2>/dev/null; }
all_gone() {
  local pid
  [ -s "$PIDS" ] || return 1
  while read -r pid; do gone "$pid" || return 1; done < "$PIDS"
}
status_row_back() { row 24 | grep -q 'Insert ON' && ! row 24 | grep -qE 'Printing|SORRY'; }

# print_fails NAME ENVIRONMENT: one run of the editor that prints the screen.
print_fails() {
  local name=$1
  rm -f "$PIDS"
  printf 'first line\n' > "$WORK/files/T.TXT"
  tm send-keys -t e2e "clear; env $2 '$ZEK' T.TXT; echo EXIT=\$?" Enter
  wait_for 'Insert ON'
  tm send-keys -t e2e M-p
  # lpr has five seconds to end; this waits well beyond them.
  wait_for 'SORRY!' 20
  check "$name: the message in the text area" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '10p' | grep -q 'SORRY!'"
  tm send-keys -t e2e Space
  wait_until "$name: row 24 is the status row" status_row_back
  check "$name: the text is back" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '1p' | grep -qx 'first line'"
  check "$name: the rule is back" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '23p' | grep -q '^─\{80\}$'"
  tm send-keys -t e2e -l "X"
  wait_for '^Xfirst line'
  if [ "$2" != "${2#PATH=}" ]; then
    wait_until "$name: no lpr left running" all_gone
  fi
  tm send-keys -t e2e S-F10
  wait_for 'EXIT=[0-9]+'
  check "$name: exit status 0" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=0'"
}

print_fails "a full device" "ZEKPRN=/dev/full"
print_fails "an lpr that never ends" "PATH='$WORK/sleeper:$PATH'"
print_fails "an lpr that floods its error output" "PATH='$WORK/flooder:$PATH'"
finish
