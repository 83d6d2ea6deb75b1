#!/usr/bin/env bash
# Writes that cannot be done are failures the editor answers, never the end
# of it: a save past the file size limit (ulimit -f) is the disk being full,
# and a temporary file cut from outside makes saving refuse; either way the
# file on disk stays as it was and editing goes on.
source "$(dirname "$0")/lib.sh"

files_now() { LC_ALL=C ls -A "$WORK/files" | tr '\n' ' '; }

start_shell 80 24
# Numbered CR LF lines, 180,000 bytes: more than the window holds.
LC_ALL=C awk 'BEGIN { while (bytes < 180000) { line = sprintf("line %06d of the text", ++n); printf "%s\r\n", line; bytes += length(line) + 2 } }' >"$WORK/original.txt"
cp "$WORK/original.txt" "$WORK/files/big.txt"

# 150 KB may be written to any one file: the temporary files fit, the
# saved text does not.
tm send-keys -t e2e "clear; (ulimit -f 150; '$ZEK' big.txt); echo EXIT=\$?" Enter
wait_for 'Insert ON'
tm send-keys -t e2e -l "more "
wait_for '^more line 000001'
tm send-keys -t e2e F10
wait_for 'The disk ran out of space' 10
check "file size limit: the file as it was" cmp -s "$WORK/original.txt" "$WORK/files/big.txt"
check "file size limit: no new version, no backup" [ "$(files_now)" = 'ZEK.$$1 ZEK.$$2 ZEK.$$3 ZEK.$$4 big.txt ' ]
tm send-keys -t e2e Space
wait_for '^more line 000001'
check "file size limit: editing goes on" bash -c "! tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT='"
tm send-keys -t e2e F8
wait_for 'Are you sure'
tm send-keys -t e2e y
wait_for 'EXIT=[0-9]+'
check "file size limit: CANCEL ends with 0" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=0'"
check "file size limit: nothing left behind" [ "$(files_now)" = "big.txt " ]

# The after file cut to a third from outside while the editor runs.
tm send-keys -t e2e "clear; '$ZEK' big.txt; echo EXIT=\$?" Enter
wait_for 'Insert ON'
tm send-keys -t e2e -l "X"
wait_for '^Xline 000001'
truncate -s 30000 "$WORK/files/ZEK.\$\$2"
tm send-keys -t e2e F10
wait_for "Can't read temp files. File not saved." 10
check "damaged temporary file: the file as it was" cmp -s "$WORK/original.txt" "$WORK/files/big.txt"
check "damaged temporary file: no new version, no backup" [ "$(files_now)" = 'ZEK.$$1 ZEK.$$2 ZEK.$$3 ZEK.$$4 big.txt ' ]
tm send-keys -t e2e Space
tm send-keys -t e2e F8
wait_for 'Are you sure'
tm send-keys -t e2e y
wait_for 'EXIT=[0-9]+'
check "damaged temporary file: CANCEL ends with 0" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=0'"
finish
