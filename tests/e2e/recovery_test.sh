#!/usr/bin/env bash
# A run killed with unsaved changes leaves them in a recovery file under
# ~/.local/state/zek; the next zek on the file asks, and Yes brings them
# back. A file changed since gets its copy NAME.recovered instead; the
# recovery file of a run still alive is left alone; one tampered with is
# refused.
source "$(dirname "$0")/lib.sh"

STATE="$WORK/.local/state/zek"
recovery_file() { LC_ALL=C ls -A "$STATE" 2>/dev/null | grep -E '\.recovery$' | head -1; }
has_recovery_file() { [ -n "$(recovery_file)" ]; }
no_recovery_file() { [ -z "$(recovery_file)" ]; }
mode_of() { stat -c %a "$1"; }
window_shows() { tm capture-pane -p -t "$1" 2>/dev/null | grep -qE -- "$2"; }

start_shell 80 24

fresh_file() { printf 'alpha\nbeta\ngamma\n' >"$WORK/files/note.txt"; }

# A session of edits: the line "alpha" removed, "two " typed before "beta",
# a pause longer than the recovery file's second, then kill -9.
edit_and_crash() {
  tm send-keys -t e2e "clear; '$ZEK' note.txt; echo EXIT=\$?" Enter
  wait_for 'Insert ON'
  tm send-keys -t e2e S-DC
  wait_for '^beta'
  tm send-keys -t e2e -l "two "
  wait_for '^two beta'
  sleep 2
  wait_until "the recovery file to be written" has_recovery_file
  kill -9 "$(pgrep -n -f "$ZEK note.txt")"
  wait_for 'EXIT=137'
  tm send-keys -t e2e "stty sane; clear" Enter
  wait_for '^\$ *$'
}

start_again() {
  tm send-keys -t e2e "clear; '$ZEK' note.txt; echo EXIT=\$?" Enter
  wait_for "$1"
}

save_and_quit() {
  tm send-keys -t e2e S-F10
  wait_for 'EXIT=[0-9]+'
  check "SHIFT EXIT ends with status 0" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=0'"
  tm send-keys -t e2e clear Enter
  wait_for '^\$ *$'
}

quit_editor() {
  tm send-keys -t e2e F8
  wait_for 'Are you sure'
  tm send-keys -t e2e y
  wait_for 'EXIT=0'
  tm send-keys -t e2e clear Enter
  wait_for '^\$ *$'
}

# 1. Recovered: exactly the text of the lost run.
fresh_file
edit_and_crash
check "the state directory is private" [ "$(mode_of "$STATE")" = 700 ]
check "the recovery file is the user's alone" [ "$(mode_of "$STATE/$(recovery_file)")" = 600 ]
start_again 'Recover them\?'
tm send-keys -t e2e y
wait_for '^two beta'
check "the recovered text is not saved yet" cmp -s "$WORK/files/note.txt" <(printf 'alpha\nbeta\ngamma\n')
save_and_quit
check "Yes gives the text of the lost run" cmp -s "$WORK/files/note.txt" <(printf 'two beta\ngamma\n')
check "a clean end removes the recovery file" no_recovery_file

# 2. No, and No again: the recovery file stays; No and Yes removes it.
fresh_file
edit_and_crash
start_again 'Recover them\?'
tm send-keys -t e2e n
wait_for 'Delete them\?'
tm send-keys -t e2e n
wait_for 'Insert ON'
quit_editor
check "No twice keeps the recovery file" has_recovery_file
start_again 'Recover them\?'
tm send-keys -t e2e n
wait_for 'Delete them\?'
tm send-keys -t e2e y
wait_for '^alpha'
quit_editor
check "No then Yes removes it" no_recovery_file
check "the file is as it was" cmp -s "$WORK/files/note.txt" <(printf 'alpha\nbeta\ngamma\n')

# 3. The file changed between the runs: the changes go to note.txt.recovered.
fresh_file
edit_and_crash
printf 'delta\n' >>"$WORK/files/note.txt"
start_again 'changed since'
check "the question names the copy" window_shows e2e 'note\.txt\.recovered\?'
tm send-keys -t e2e y
wait_for 'The changes are in note\.txt\.recovered'
check "the copy holds the recovered changes" \
  cmp -s "$WORK/files/note.txt.recovered" <(printf 'two beta\ngamma\ndelta\n')
check "the copy is the user's alone" [ "$(mode_of "$WORK/files/note.txt.recovered")" = 600 ]
check "the text shown is the file" window_shows e2e '^alpha'
quit_editor
check "the file itself untouched" cmp -s "$WORK/files/note.txt" <(printf 'alpha\nbeta\ngamma\ndelta\n')
check "the recovery file is gone once the copy is written" no_recovery_file

# 3b. Changed where the changes were: nothing is recovered, no copy made.
rm -f "$WORK/files/note.txt.recovered"
fresh_file
edit_and_crash
printf 'ALPHA\nbeta\ngamma\n' >"$WORK/files/note.txt"
start_again 'changed since'
tm send-keys -t e2e y
wait_for 'no longer fit'
quit_editor
check "no copy of changes that no longer fit" [ ! -e "$WORK/files/note.txt.recovered" ]
check "the file untouched" cmp -s "$WORK/files/note.txt" <(printf 'ALPHA\nbeta\ngamma\n')
rm -f "$STATE"/*.recovery

# 4. A run still alive: a second zek leaves its recovery file alone.
fresh_file
tm send-keys -t e2e "clear; '$ZEK' note.txt; echo EXIT=\$?" Enter
wait_for 'Insert ON'
tm send-keys -t e2e -l "live "
wait_for '^live alpha'
wait_until "the live run's recovery file" has_recovery_file
tm new-window -d -n second "cd '$WORK/files' && HOME='$WORK' '$ZEK' note.txt"
wait_until "the second zek to say another is editing" window_shows second 'Another ZEK is editing'
tm send-keys -t second F8
wait_until "the second zek to ask" window_shows second 'Are you sure'
tm send-keys -t second y
check "the live run's recovery file is left alone" has_recovery_file
quit_editor
check "the live run's clean end removes it" no_recovery_file

# 4b. Before the shell escape the recovery file is written at once.
fresh_file
tm send-keys -t e2e "clear; '$ZEK' note.txt; echo EXIT=\$?" Enter
wait_for 'Insert ON'
tm send-keys -t e2e -l "shell "
wait_for '^shell alpha'
tm send-keys -t e2e F6
wait_for 'ZEK Active'
check "the recovery file is there when the shell starts" has_recovery_file
tm send-keys -t e2e "exit" Enter
wait_for '^shell alpha'
quit_editor
check "CANCEL removes it" no_recovery_file

# 5. Tampered with: a changed byte, or open to others, is refused.
for tamper in byte mode; do
  fresh_file
  edit_and_crash
  file="$STATE/$(recovery_file)"
  if [ "$tamper" = byte ]; then
    size=$(stat -c %s "$file")
    printf 'X' | dd of="$file" bs=1 seek=$((size - 30)) conv=notrunc status=none
    start_again 'recovery file is damaged'
  else
    chmod 0644 "$file"
    start_again 'Others may read the recovery file'
  fi
  check "$tamper: refused, the text is the file" window_shows e2e '^alpha'
  quit_editor
  check "$tamper: the refused file is left where it is" has_recovery_file
  rm -f "$file"
done

# 6. A typing run across a pause: the recovery file written in the middle
# of it holds the run so far, the run stays one step (one undo takes it all
# back), and a crash after the second pause recovers all of it.
type_across_a_pause() {
  tm send-keys -t e2e "clear; '$ZEK' note.txt; echo EXIT=\$?" Enter
  wait_for 'Insert ON'
  tm send-keys -t e2e S-DC
  wait_for '^beta'
  tm send-keys -t e2e -l "two "
  wait_for '^two beta'
  sleep 2
  wait_until "the recovery file to be written" has_recovery_file
  tm send-keys -t e2e -l "more "
  wait_for '^two more beta'
  sleep 2
}
fresh_file
type_across_a_pause
tm send-keys -t e2e S-F8
wait_for '^beta'
check "one undo takes the whole run back" bash -c "! tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q '^two'"
tm send-keys -t e2e S-F8
wait_for '^alpha'
tm send-keys -t e2e C-F8 C-F8
wait_for '^two more beta'
quit_editor
rm -f "$STATE"/*.recovery
fresh_file
type_across_a_pause
kill -9 "$(pgrep -n -f "$ZEK note.txt")"
wait_for 'EXIT=137'
tm send-keys -t e2e "stty sane; clear" Enter
wait_for '^\$ *$'
start_again 'Recover them\?'
tm send-keys -t e2e y
wait_for '^two more beta'
save_and_quit
check "the run typed across the pause is recovered whole" \
  cmp -s "$WORK/files/note.txt" <(printf 'two more beta\ngamma\n')

finish
