#!/usr/bin/env bash
# The real editor in tmux: a block defined with SELECT and CTRL SELECT is
# copied with DO INSERT HERE, stored in disk buffer 1 with DO PF1, put in at
# the top with CTRL INSERT PF1 and added to the buffer once more (its marks
# came through the insertion); EXIT saves. The file and the buffer file are
# compared byte for byte. A run that does not keep buffers deletes the file
# at its end; with ZEKBUF=Y, or the options dialog's "Save buffer files",
# the file DO SHIFT PF1 wrote outlives the run.
source "$(dirname "$0")/lib.sh"

start_shell 80 24
cd "$WORK/files"
printf 'one\ntwo\nthree\nfour\nfive\n' >doc.txt
printf 'two\nthree\n' >block.expected
printf 'two\nthree\ntwo\nthree\n' >twice.expected
printf 'two\nthree\none\ntwo\nthree\nfour\ntwo\nthree\nfive\n' >doc.expected

# wait_file_size NAME BYTES: until the file has that size (a write the
# editor made while it runs); the test fails when it never does.
has_size() { [ -f "$1" ] && [ "$(stat -c %s "$1")" -eq "$2" ]; }
wait_file_size() { wait_until "$1 to hold $2 bytes" has_size "$1" "$2"; }

status_shows() { tm capture-pane -p -t e2e | grep -qE -- "$1"; }

tm send-keys -t e2e "'$ZEK' doc.txt; echo EXIT=\$?" Enter
wait_for 'Insert ON'

# The block is lines 2 and 3; DO INSERT HERE on line 5 copies it there.
tm send-keys -t e2e Down End Down C-End
wait_for 'Line: 3 +Column: 1 '
tm send-keys -t e2e Down Down F12
wait_for 'Do what\?'
tm send-keys -t e2e Insert
wait_for 'Line: 7 +Column: 1 '

# DO PF1: the block goes to BUFFER1.ZEK in the text's own line ends.
tm send-keys -t e2e F12
wait_for 'Do what\?'
tm send-keys -t e2e F1
wait_file_size BUFFER1.ZEK 10
check "DO PF1 writes the block to the buffer file" cmp -s BUFFER1.ZEK block.expected

# CTRL INSERT PF1 on line 1 puts the buffer in front of it.
tm send-keys -t e2e Up Up Up Up Up Up
wait_for 'Line: 1 +Column: 1 '
tm send-keys -t e2e C-IC
wait_for 'INSERT: Push PF1..4.'
tm send-keys -t e2e F1
wait_for '^one$'
check "the buffer's lines stand at the top" [ "$(screen | sed -n '1,3p')" = "$(printf 'two\nthree\none')" ]
check "the cursor stays at the insertion point" status_shows 'Line: 1 +Column: 1 '

# The block's marks followed their lines down: DO PF1 adds the same two lines.
tm send-keys -t e2e F12
wait_for 'Do what\?'
tm send-keys -t e2e F1
wait_file_size BUFFER1.ZEK 20
check "a second DO PF1 adds the block after the first" cmp -s BUFFER1.ZEK twice.expected

tm send-keys -t e2e F10
wait_until "the previous version kept as doc.BAK" [ -f doc.BAK ]
wait_file_size doc.txt "$(stat -c %s doc.expected)"
check "the saved file, byte for byte" cmp -s doc.txt doc.expected
check "the buffer file is still there while the editor runs" [ -f BUFFER1.ZEK ]

tm send-keys -t e2e F8
wait_for 'Are you sure'
tm send-keys -t e2e y
wait_for 'EXIT=[0-9]+'
check "exit status 0" status_shows 'EXIT=0'
check "a run that does not keep buffers deletes the buffer file" [ ! -e BUFFER1.ZEK ]

# ZEKBUF=Y: DO SHIFT PF1 makes the buffer hold a one-line block; it is kept.
tm send-keys -t e2e "clear; ZEKBUF=Y '$ZEK' doc.txt; echo EXIT=\$?" Enter
wait_for 'Insert ON'
tm send-keys -t e2e Down Down End C-End F12
wait_for 'Do what\?'
tm send-keys -t e2e S-F1
wait_file_size BUFFER1.ZEK 4
tm send-keys -t e2e F8
wait_for 'Are you sure'
tm send-keys -t e2e y
wait_for 'EXIT=[0-9]+'
check "ZEKBUF=Y keeps the buffer file" [ -f BUFFER1.ZEK ]
check "the kept buffer holds the block DO SHIFT PF1 wrote" cmp -s BUFFER1.ZEK <(printf 'one\n')

# Without ZEKBUF the dialog's "Save buffer files" keeps a buffer as well,
# and a later run that keeps none deletes what an earlier one kept.
tm send-keys -t e2e "clear; '$ZEK' doc.txt; echo EXIT=\$?" Enter
wait_for 'Insert ON'
tm send-keys -t e2e S-F9
wait_for 'Save buffer files:'
tm send-keys -t e2e Enter y
tm send-keys -t e2e F5
wait_for 'Line: 1 +Column: 1 '
tm send-keys -t e2e End C-End F12
wait_for 'Do what\?'
tm send-keys -t e2e F2
wait_file_size BUFFER2.ZEK 4
tm send-keys -t e2e F8
wait_for 'Are you sure'
tm send-keys -t e2e y
wait_for 'EXIT=[0-9]+'
check "the options dialog keeps the buffer file" cmp -s BUFFER2.ZEK <(printf 'two\n')
check "the buffer an earlier run kept is still there" [ -f BUFFER1.ZEK ]

tm send-keys -t e2e "clear; '$ZEK' doc.txt; echo EXIT=\$?" Enter
wait_for 'Insert ON'
tm send-keys -t e2e F8
wait_for 'Are you sure'
tm send-keys -t e2e y
wait_for 'EXIT=[0-9]+'
check "a run that keeps none deletes the kept buffers" bash -c '[ ! -e BUFFER1.ZEK ] && [ ! -e BUFFER2.ZEK ]'
finish
