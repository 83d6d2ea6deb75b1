#!/usr/bin/env bash
# Signals whose default would kill the editor on the spot (USR1, USR2,
# ALRM, XCPU, VTALRM, PROF) do so only after the terminal is put back and
# the temporary files are removed. And every kind of end removes only the
# temporary files this editor made: names that another editor took since
# are left to it.
source "$(dirname "$0")/lib.sh"

restored() {
  [ "$(flags '#{alternate_on},#{cursor_flag},#{insert_flag},#{wrap_flag},#{scroll_region_upper},#{scroll_region_lower}')" = "0,1,0,1,0,23" ]
}
files_now() { LC_ALL=C ls -A "$WORK/files" | tr '\n' ' '; }
editor_pid() { pgrep -n -f "$ZEK plain.txt"; }
start_editor() {
  rm -f "$WORK/stty"
  tm send-keys -t e2e "clear; '$ZEK' plain.txt; echo EXIT=\$?; stty -a > '$WORK/stty'" Enter
  wait_for 'Insert ON'
  tm send-keys -t e2e -l "typed"
  wait_for '^typedsome text'
}

start_shell 80 24
tm send-keys -t e2e "ulimit -c 0" Enter  # no core files from the signals that dump one
printf 'some text\r\n' >"$WORK/files/plain.txt"

for sig in USR1 USR2 ALRM XCPU VTALRM PROF; do
  num=$(kill -l "$sig")
  start_editor
  check "$sig: temporary files while running" [ "$(files_now)" = 'ZEK.$$1 ZEK.$$2 ZEK.$$3 plain.txt ' ]
  kill -s "$sig" "$(editor_pid)"
  wait_for 'EXIT=[0-9]+' 5
  check "$sig: died of the signal ($((128 + num)))" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=$((128 + num))'"
  check "$sig: terminal modes restored" restored
  # The shell writes the modes after the editor's end: wait for the whole file.
  wait_until "$sig: the shell to write the terminal modes" file_holds "$WORK/stty" 'extproc'
  check "$sig: cooked mode back" bash -c "grep -qw icanon '$WORK/stty' && grep -qw echo '$WORK/stty'"
  check "$sig: temporary files removed" [ "$(files_now)" = "plain.txt " ]
done

# Another editor's files under our names: ours are removed from outside
# and the names made again, as a second editor in the same directory would.
# The first editor's end, whichever it is, leaves them.
take_names() {
  rm -f "$WORK/files/ZEK.\$\$"[123]
  for n in 1 2 3; do echo "another editor's" >"$WORK/files/ZEK.\$\$$n"; done
}
others_intact() {
  for n in 1 2 3; do
    [ "$(cat "$WORK/files/ZEK.\$\$$n" 2>/dev/null)" = "another editor's" ] || return 1
  done
}
for end in cancel TERM USR1; do
  start_editor
  take_names
  case $end in
    cancel)
      tm send-keys -t e2e F8
      wait_for 'Are you sure'
      tm send-keys -t e2e y
      expected=0
      ;;
    *)
      kill -s "$end" "$(editor_pid)"
      expected=$((128 + $(kill -l "$end")))
      ;;
  esac
  wait_for 'EXIT=[0-9]+' 5
  check "another editor's files, end by $end: status $expected" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=$expected'"
  check "another editor's files, end by $end: left alone" others_intact
  rm -f "$WORK/files/ZEK.\$\$"[123] "$WORK/files/plain.txt.save"
done
finish
