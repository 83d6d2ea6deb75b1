#!/usr/bin/env bash
# SHIFT F4 on a 200 MB text, then undo, in the real editor: the erase keeps
# the temporary files that held the text aside rather than copying it (the
# files together stay the size they had, the history file a few bytes),
# undo gives the text back whole (saved, it is the original byte for byte),
# and the editor's peak memory stays flat, under 4 MB of its own.
source "$(dirname "$0")/lib.sh"

FILES="$WORK/files"
SIZE=$((200 * 1024 * 1024))
LINE="line of a long text, with a few words and numbers 0123456789 in it"
# (yes ends by SIGPIPE, which pipefail would take for a failure.)
text() { (set +o pipefail; yes "$LINE" | head -c "$SIZE"); }
# The bytes of the editor's own files beside the text.
own_bytes() { du -cb "$FILES"/ZEK* 2>/dev/null | tail -n 1 | cut -f1; }
peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$(cat "$WORK/pid")/status"; }
is_file() { [ -f "$1" ]; }
no_file() { [ ! -e "$1" ]; }

start_shell 80 24
text >"$FILES/big.txt"
tm send-keys -t e2e "(echo \$BASHPID >'$WORK/pid'; exec '$ZEK' big.txt); echo EXIT=\$?" Enter
wait_for 'Insert ON' 60
wait_for "^$LINE"
# The first screen comes at once; the rest of the file is read while the
# editor waits for keys. The measure starts once it is all in.
all_read() { (( $(own_bytes) >= SIZE )); }
WAIT_SECONDS=60 wait_until "the rest of the file is read in the background" all_read
BEFORE=$(own_bytes)
LOADED=$(peak_kb)

# SHIFT F4 (Alt-E): the text goes, the files that held it stay aside.
tm send-keys -t e2e M-E
WAIT_SECONDS=30 wait_until "the erase keeps its files aside" is_file "$FILES/ZEK.\$\$6"
wait_for 'Line: 1 +Column: 1 '
check "the text area is empty" bash -c "[ -z \"\$(tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '1,22p' | tr -d ' \n')\" ]"
AFTER=$(own_bytes)
check "no copy of the text: the editor's files grew by at most the window ($BEFORE to $AFTER bytes)" \
  bash -c "(( $AFTER <= $BEFORE + 131072 ))"
check "the history file holds no text" bash -c "(( \$(stat -c %s '$FILES/ZEK.\$\$4') < 4096 ))"
check "the kept files are the user's alone" bash -c "[ \"\$(stat -c %a '$FILES/ZEK.\$\$6')\" = 600 ]"

# SHIFT CANCEL (Shift-F8): the kept files take their places again.
tm send-keys -t e2e S-F8
WAIT_SECONDS=30 wait_until "undo takes the kept files back" no_file "$FILES/ZEK.\$\$6"
wait_for "^$LINE"
check "the editor's files are as before the erase ($(own_bytes) bytes)" \
  bash -c "(( \$(du -cb '$FILES'/ZEK.\\\$\\\$[123] | tail -n 1 | cut -f1) <= $BEFORE ))"
# The peak counts the program's code and libraries, mapped from their files
# (some 3.5 MB, more than the editor's own memory): what stays under 4 MB is
# the peak less those, and the erase and the undo add next to nothing to it.
PEAK=$(peak_kb)
MAPPED=$(awk '/^RssFile:/ { print $2 }' "/proc/$(cat "$WORK/pid")/status")
echo "peak memory: ${LOADED} kB once loaded, ${PEAK} kB after the erase and the undo, ${MAPPED} kB of it mapped files"
check "the peak memory besides the mapped files stays under 4 MB ($((PEAK - MAPPED)) kB)" \
  bash -c "(( $PEAK - $MAPPED < 4096 ))"
check "the erase and the undo of 200 MB add at most 512 kB to the peak ($LOADED to $PEAK kB)" \
  bash -c "(( $PEAK - $LOADED <= 512 ))"

tm send-keys -t e2e S-F10
wait_for 'EXIT=[0-9]+' 60
check "SHIFT EXIT ends with status 0" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=0'"
check "the saved file is the original, byte for byte" cmp -s <(text) "$FILES/big.txt"
check "no temporary or kept file left" bash -c "[ -z \"\$(ls '$FILES' | grep ZEK)\" ]"
rm -f "$FILES/big.txt" "$FILES/big.BAK"
finish
