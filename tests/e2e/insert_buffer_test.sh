#!/usr/bin/env bash
# The real editor in tmux: SHIFT INSERT puts a CR LF file into an LF text at
# the cursor, CTRL INSERT puts a prepared disk buffer in (kept from an
# earlier run, as ZEKBUF=Y allows), EXIT saves, MAIN SCREEN renames; the
# saved files are compared byte for byte, and the buffer file outlives a run
# that keeps buffers but not one that does not.
source "$(dirname "$0")/lib.sh"

cd "$WORK" && mkdir -p files && cd files
printf 'alpha\nbravo\ncharlie\n' >doc.txt
printf 'one\r\ntwo\r\n' >ins.txt
printf 'buffered\t\xc3\xa9\n' >BUFFER2.ZEK
printf 'alpha\nbuffered\t\xc3\xa9\none\ntwo\nbravo\ncharlie\n' >expected.txt

start_shell 80 24
tm send-keys -t e2e "ZEKBUF=Y '$ZEK' doc.txt; echo EXIT=\$?" Enter
wait_for 'Insert ON'

tm send-keys -t e2e Down
wait_for 'Line: 2 +Column: 1 '
tm send-keys -t e2e S-IC
wait_for 'Enter file name:'
tm send-keys -t e2e -l "ins.txt"
tm send-keys -t e2e Enter
wait_for '^one'
check "the inserted file's lines stand at the cursor" [ "$(row 2)" = "one" ]
check "the line at the cursor follows them" [ "$(row 4)" = "bravo" ]
check "the cursor stays on line 2" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -qE 'Line: 2 +Column: 1 '"

tm send-keys -t e2e C-IC
wait_for 'INSERT: Push PF1..4.'
tm send-keys -t e2e F2
wait_for '^buffered'
check "the buffer goes in at the cursor, its tab at its stop" [ "$(row 2)" = "buffered        é" ]
check "the inserted file follows it" [ "$(row 3)" = "one" ]

tm send-keys -t e2e F10
wait_until "doc.txt to be saved" cmp -s doc.txt expected.txt
wait_for 'Line: 2 +Column: 1 '
check "the saved file, byte for byte" cmp -s doc.txt expected.txt

tm send-keys -t e2e F9
wait_for 'Enter new file name:'
tm send-keys -t e2e -l "copy.txt"
tm send-keys -t e2e Enter
wait_for 'File: copy.txt'
tm send-keys -t e2e S-F10
wait_for 'EXIT=[0-9]+'
check "exit status 0" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=0'"
check "the renamed text is saved under the new name" cmp -s copy.txt expected.txt
check "the old file is left as it was" cmp -s doc.txt expected.txt
check "the kept buffer file outlives the run" [ -f BUFFER2.ZEK ]

tm send-keys -t e2e "clear; '$ZEK' doc.txt; echo EXIT=\$?" Enter
wait_for 'Insert ON'
tm send-keys -t e2e F8
wait_for 'Are you sure'
tm send-keys -t e2e y
wait_for 'EXIT=[0-9]+'
check "a run that does not keep buffers deletes them at its end" [ ! -e BUFFER2.ZEK ]
finish
