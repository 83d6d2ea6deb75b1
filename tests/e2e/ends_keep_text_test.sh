#!/usr/bin/env bash
# Ends the user did not choose keep the text: SIGTERM, SIGHUP, SIGINT and
# SIGQUIT write the edited text to NAME.save beside the file, in the form
# saving writes, and say so on standard error; so does a terminal that goes
# away. The edited file itself is not touched.
source "$(dirname "$0")/lib.sh"

restored() {
  [ "$(flags '#{alternate_on},#{cursor_flag},#{insert_flag},#{wrap_flag},#{scroll_region_upper},#{scroll_region_lower}')" = "0,1,0,1,0,23" ]
}
window_shows() { tm capture-pane -p -t "$1" 2>/dev/null | grep -qE -- "$2"; }
hang_up_handled() { [ -s "$WORK/gone.err" ] && ! pgrep -f "$ZEK note.txt" >/dev/null; }
files_now() { LC_ALL=C ls -A "$WORK/files" | tr '\n' ' '; }

start_shell 80 24
printf 'first\r\nsecond\r\n' >"$WORK/files/note.txt"

for sig in TERM HUP INT QUIT; do
  num=$(kill -l "$sig")
  rm -f "$WORK/err"
  tm send-keys -t e2e "clear; '$ZEK' note.txt 2>'$WORK/err'; echo EXIT=\$?" Enter
  wait_for 'Insert ON'
  tm send-keys -t e2e -l "kept "
  wait_for '^kept first'
  kill -s "$sig" "$(pgrep -n -f "$ZEK note.txt")"
  wait_for 'EXIT=[0-9]+' 5
  check "$sig: exit status $((128 + num))" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=$((128 + num))'"
  check "$sig: terminal modes restored" restored
  check "$sig: the text is in note.txt.save" \
    cmp -s "$WORK/files/note.txt.save" <(printf 'kept first\r\nsecond\r\n')
  check "$sig: standard error names it" \
    grep -qx "zek: ended by signal $num; the text was saved in note.txt.save" "$WORK/err"
  check "$sig: the file itself untouched, no temporary files" \
    [ "$(files_now)" = "note.txt note.txt.save " ]
  check "$sig: note.txt as it was" cmp -s "$WORK/files/note.txt" <(printf 'first\r\nsecond\r\n')
  rm -f "$WORK/files/note.txt.save"
done

# Nothing typed: nothing to keep.
tm send-keys -t e2e "clear; '$ZEK' note.txt 2>'$WORK/err'; echo EXIT=\$?" Enter
wait_for 'Insert ON'
kill -s TERM "$(pgrep -n -f "$ZEK note.txt")"
wait_for 'EXIT=[0-9]+' 5
check "unchanged text: no emergency file" [ "$(files_now)" = "note.txt " ]
check "unchanged text: standard error says why" grep -q 'had no unsaved changes' "$WORK/err"

# The terminal goes away: the window is closed under the editor.
tm new-window -d -n gone "cd '$WORK/files' && exec '$ZEK' note.txt 2>'$WORK/gone.err'"
wait_until "the editor in the second window" window_shows gone 'Insert ON'
tm send-keys -t gone -l "typed before the hang-up "
wait_until "the typing shown in the second window" window_shows gone '^typed before the hang-up first'
tm kill-window -t gone
wait_until "the editor to end after the hang-up" hang_up_handled
check "hang-up: the text is in note.txt.save" \
  cmp -s "$WORK/files/note.txt.save" <(printf 'typed before the hang-up first\r\nsecond\r\n')
check "hang-up: standard error names it" grep -q 'the text was saved in note.txt.save' "$WORK/gone.err"
check "hang-up: no temporary files" [ "$(files_now)" = "note.txt note.txt.save " ]
finish
