#!/usr/bin/env bash
# BREAK (F5) stops long work and keeps what was done: a wild-card search
# through a large text (a run of spaces before a letter, tried at every
# space of long lines of spaces, would take many minutes), a replace of
# 65535 matches, and the insertion of a 1 GB sparse file. Each shows its
# busy message until BREAK; the status row is back well before the whole
# work could have been done.
source "$(dirname "$0")/lib.sh"

row24() { row 24; }
busy_gone() { ! row24 | grep -qE "$1" && row24 | grep -qE 'Line: '; }
# The status row back within 5 seconds of BREAK.
status_back_after_break() {
  tm send-keys -t e2e F5
  WAIT_SECONDS=5 wait_until "the status row after BREAK" busy_gone "$1"
}

start_shell 80 24

# 25 MB: lines of 5000 spaces and a dash, no Q anywhere.
LC_ALL=C awk 'BEGIN { s = sprintf("%5000s", ""); for (n = 1; n <= 5000; n++) print s "-" }' \
  >"$WORK/files/spaces.txt"
tm send-keys -t e2e "clear; '$ZEK' spaces.txt; echo EXIT=\$?" Enter
wait_for 'Insert ON' 30

tm send-keys -t e2e M-a
wait_for 'Find what\?'
tm send-keys -t e2e End Space
tm send-keys -t e2e -l Q
tm send-keys -t e2e Enter
wait_for 'Searching\. \. \.'
status_back_after_break 'Searching'
check "search: the cursor where it was" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -qE 'Line: 1 +Column: 1 '"
check "search: the text shown as before" bash -c "[ \"\$(tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n 1p)\" = '' ]"
tm send-keys -t e2e F8
wait_for 'Are you sure'
tm send-keys -t e2e -l y
wait_for 'EXIT=0'
rm -f "$WORK/files/spaces.txt"

# 70000 lines "ab": replacing a by c 65535 times, without asking.
LC_ALL=C awk 'BEGIN { for (n = 1; n <= 70000; n++) print "ab" }' >"$WORK/files/many.txt"
tm send-keys -t e2e "clear; '$ZEK' many.txt; echo EXIT=\$?" Enter
wait_for 'Insert ON'
tm send-keys -t e2e S-Home
wait_for 'Find what\?'
tm send-keys -t e2e -l a
tm send-keys -t e2e Enter
wait_for 'Replace with what\?'
tm send-keys -t e2e -l c
tm send-keys -t e2e Enter
wait_for 'How many times'
tm send-keys -t e2e -l 65535
tm send-keys -t e2e Enter
wait_for 'Confirm every time'
tm send-keys -t e2e -l n
wait_for 'Searching\. \. \.'
status_back_after_break 'Searching|Confirm'
tm send-keys -t e2e S-F10
wait_for 'EXIT=0'
replaced=$(grep -c '^cb$' "$WORK/files/many.txt" || true)
check "replace: some replaced before BREAK ($replaced)" [ "$replaced" -gt 0 ]
check "replace: BREAK stopped the rest" [ "$replaced" -lt 65535 ]
check "replace: the first lines replaced, the others kept" \
  bash -c "[ \"\$(sed -n '2,$((replaced + 1))p' '$WORK/files/many.txt' | sort -u)\" = cb ] && [ \"\$(sed -n '$((replaced + 2)),\$p' '$WORK/files/many.txt' | sort -u)\" = ab ]"
rm -f "$WORK/files/many.txt" "$WORK/files/many.BAK"

# A sparse file of 1 GB inserted into a short text: its zero bytes become
# spaces, one line.
truncate -s 1G "$WORK/sparse.bin"
printf 'first line\nsecond line\n' >"$WORK/files/short.txt"
tm send-keys -t e2e "clear; '$ZEK' short.txt; echo EXIT=\$?" Enter
wait_for 'Insert ON'
tm send-keys -t e2e Right Right Right Right Right S-IC
wait_for 'Enter file name'
tm send-keys -t e2e -l "$WORK/sparse.bin"
tm send-keys -t e2e Enter
wait_for 'Please wait'
status_back_after_break 'Please wait'
check "insert: the cursor on the insertion point" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -qE 'Line: 1 +Column: 6 '"
tm send-keys -t e2e S-F10
wait_for 'EXIT=0' 60
size=$(stat -c %s "$WORK/files/short.txt")
check "insert: some of the file came in ($size bytes)" [ "$size" -gt 100000 ]
check "insert: BREAK stopped the rest" [ "$size" -lt 1073741824 ]
check "insert: the text before and after the insertion kept" \
  bash -c "head -c 5 '$WORK/files/short.txt' | grep -qx first && tail -c 18 '$WORK/files/short.txt' | cmp -s - <(printf ' line\nsecond line\n')"
rm -f "$WORK/sparse.bin"

finish
