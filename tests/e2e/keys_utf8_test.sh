#!/usr/bin/env bash
# The real editor in tmux: a file name in Cyrillic is typed into MAIN
# SCREEN's entry, each character whole and RUBOUT taking one back whole, and
# the text is saved under it; a macro holding a Cyrillic letter is written
# to MACROS.ZEK (PF1, slot 4, from byte 400) as the letter's UTF-8 bytes, one marked key word each.
source "$(dirname "$0")/lib.sh"

start_shell 80 24
cd "$WORK/files"
tm send-keys -t e2e "'$ZEK' OLD.TXT; echo EXIT=\$?" Enter
wait_for 'Insert ON'
tm send-keys -t e2e -l "abc"
wait_for 'Column: 4 '

tm send-keys -t e2e F9
wait_for 'Enter new file name:'
# One character too many, taken back with the rubout key.
tm send-keys -t e2e -l "файлы"
wait_for 'Enter new file name: *(.){5}$'
tm send-keys -t e2e BSpace
wait_until "the rubout key to take one cell" \
  bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '24p' | grep -qE 'name: *(.){4}$'"
tm send-keys -t e2e -l ".txt"
wait_for 'name: *(.){4}\.txt$'
tm send-keys -t e2e Enter
tm send-keys -t e2e F10
wait_until "the text to be saved as файл.txt" file_holds "файл.txt" '^abc$'
check "no other name was saved" [ ! -e "файлы.txt" ]

tm send-keys -t e2e C-F12
wait_for 'MACRO DEFINITION: Push macro key to be defined.'
tm send-keys -t e2e F1
wait_for 'Enter macro, CNTL-<Return> to end:'
tm send-keys -t e2e -l "xж"
wait_for 'to end: x.$'
tm send-keys -t e2e M-Enter
wait_until "the recording to end" \
  bash -c "! tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'Enter macro'"
tm send-keys -t e2e S-F12
wait_until "SHIFT DO to write MACROS.ZEK" [ -s MACROS.ZEK ]
check "MACROS.ZEK is 2400 bytes" [ "$(stat -c %s MACROS.ZEK)" = 2400 ]
check "x, then ж as its two bytes, each marked with bit 13" \
  [ "$(od -An -tx1 -j400 -N8 MACROS.ZEK | tr -s ' ')" = " 78 00 d0 20 b6 20 00 00" ]

tm send-keys -t e2e F8
wait_for 'Are you sure'
tm send-keys -t e2e y
wait_for 'EXIT=[0-9]+'
check "exit status 0" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=0'"
finish
