#!/usr/bin/env bash
# A signal that asks the editor to end is honoured at every moment: while
# the rest of a large file is still being read in (the first screen shows at
# once, the rest comes in between keys, and the reading looks between its
# slices) and while a command moves until a key is pressed. The end is
# awaited within a generous bound: reading all of the large file, or moving
# through every line of the long one (600000 lines), would take far longer.
source "$(dirname "$0")/lib.sh"

restored() {
  [ "$(flags '#{alternate_on},#{cursor_flag},#{insert_flag},#{wrap_flag},#{scroll_region_upper},#{scroll_region_lower}')" = "0,1,0,1,0,23" ]
}
files_now() { LC_ALL=C ls -A "$WORK/files" | tr '\n' ' '; }

start_shell 80 24

# Reading a large file: the reading looks for the signal between its slices.
truncate -s 900M "$WORK/files/slow.txt"
tm send-keys -t e2e "clear; '$ZEK' slow.txt 2>'$WORK/err'; echo EXIT=\$?" Enter
wait_for 'Insert ON'
after_file_bytes() { find "$WORK/files" -name 'ZEK*' -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }'; }
check "loading: still reading the rest" [ "$(after_file_bytes)" -lt 900000000 ]
kill -s TERM "$(pgrep -n -f "$ZEK slow.txt")"
wait_for 'EXIT=[0-9]+' 10
check "loading: exit status 143" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=143'"
check "loading: ended at a safe point, not by the last resort" grep -q 'had no unsaved changes' "$WORK/err"
check "loading: terminal modes restored" restored
check "loading: no temporary files" [ "$(files_now)" = "slow.txt " ]
rm -f "$WORK/files/slow.txt"

# CTRL NEXT SCREEN moves down until a key is pressed; the signal stops it
# like a key, and the edit made before is kept.
LC_ALL=C awk 'BEGIN { for (n = 1; n <= 600000; n++) printf "line %06d\r\n", n }' >"$WORK/long.txt"
cp "$WORK/long.txt" "$WORK/files/long.txt"
tm send-keys -t e2e "clear; '$ZEK' long.txt 2>'$WORK/err'; echo EXIT=\$?" Enter
wait_for 'Insert ON'
tm send-keys -t e2e -l "edited "
wait_for '^edited line 000001'
tm send-keys -t e2e C-NPage
wait_for 'Line: [0-9]{3,} '
kill -s TERM "$(pgrep -n -f "$ZEK long.txt")"
wait_for 'EXIT=[0-9]+' 10
check "moving: exit status 143" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=143'"
check "moving: the edit kept" \
  cmp -s "$WORK/files/long.txt.save" <({ printf 'edited '; cat "$WORK/long.txt"; })
check "moving: standard error names it" grep -q 'saved in long.txt.save' "$WORK/err"
check "moving: the file as it was" cmp -s "$WORK/long.txt" "$WORK/files/long.txt"
rm -f "$WORK/files/long.txt" "$WORK/files/long.txt.save"

finish
