#!/usr/bin/env bash
# The real editor in tmux: a block defined with SELECT and CTRL SELECT shows
# in reverse video, DO INSERT HERE copies it, EXIT saves the file with the
# copy in place, and the block and the screen go to the printer file.
source "$(dirname "$0")/lib.sh"

start_shell 80 24
printf 'one\ntwo\nthree\nfour\nfive\n' >"$WORK/files/text.txt"
tm send-keys -t e2e "ZEKPRN=printer.out '$ZEK' text.txt; echo EXIT=\$?" Enter
wait_for 'Insert ON'

# SELECT on line 2, CTRL SELECT on line 3: the block is lines 2 and 3.
tm send-keys -t e2e Down End Down C-End
wait_for 'Line: 3 +Column: 1 '
check "the block's lines are shown reversed" bash -c "[[ \"\$(tmux -S '$SOCKET' capture-pane -p -e -t e2e | sed -n '2p')\" == *$'\\e[7m'* ]]"
check "the line before it is not" bash -c "[[ \"\$(tmux -S '$SOCKET' capture-pane -p -e -t e2e | sed -n '1p')\" != *$'\\e[7m'* ]]"

# To line 5, column 1, and DO INSERT HERE.
tm send-keys -t e2e Down Down F12
wait_for 'Do what\?'
tm send-keys -t e2e Insert
wait_for 'Line: 7 +Column: 1 '
# The cursor keeps its row, on line 7 now: the view has moved two lines on.
check "the copy stands before line 5" bash -c "[ \"\$(tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '1,5p')\" = \"\$(printf 'three\nfour\ntwo\nthree\nfive')\" ]"

# DO PRINT SCREEN prints the block; PRINT SCREEN the screen.
tm send-keys -t e2e F12
wait_for 'Do what\?'
tm send-keys -t e2e M-p
tm send-keys -t e2e M-p
wait_until "the screen printed after the block" file_holds "$WORK/files/printer.out" 'five'
check "the block printed first" bash -c "head -c 12 '$WORK/files/printer.out' | cmp -s - <(printf 'two\r\nthree\r\n')"
check "then the screen, after its empty lead-in line" bash -c "tail -c +13 '$WORK/files/printer.out' | head -c 15 | cmp -s - <(printf '\r\nthree\r\nfour\r\n')"

# EXIT saves and stays.
# EXIT keeps the previous version as text.BAK (the extension replaced).
printf 'one\ntwo\nthree\nfour\nfive\n' >"$WORK/previous.txt"
printf 'one\ntwo\nthree\nfour\ntwo\nthree\nfive\n' >"$WORK/copied.txt"
tm send-keys -t e2e F10
wait_until "the previous version kept as text.BAK" cmp -s "$WORK/files/text.BAK" "$WORK/previous.txt"
wait_until "text.txt saved with the copy" cmp -s "$WORK/files/text.txt" "$WORK/copied.txt"
check "the saved file holds the copy" cmp -s "$WORK/files/text.txt" "$WORK/copied.txt"
check "the backup is the previous version" cmp -s "$WORK/files/text.BAK" "$WORK/previous.txt"
check "no backup under the whole name" [ ! -e "$WORK/files/text.txt.BAK" ]

tm send-keys -t e2e F8
wait_for 'Are you sure'
tm send-keys -t e2e y
wait_for 'EXIT=[0-9]+'
check "exit status 0" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=0'"
finish
