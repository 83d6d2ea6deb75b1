#!/usr/bin/env bash
# Linux text files in the real editor: an LF file with tabs and UTF-8 moves
# by its lines and saves back byte for byte, an edit changes its line only, a
# new file takes LF and a final line end, a file with NUL and the other bytes
# the store keeps in escapes saves back as it was, and a CR LF file that goes
# on after its Ctrl-Z opens with the warning on row 24.
source "$(dirname "$0")/lib.sh"

start_shell 80 24
cd "$WORK/files"

# wait_same FILE EXPECTED: until FILE holds exactly the bytes of EXPECTED.
wait_same() { wait_until "$1 to be saved as $2" cmp -s "$1" "$2"; }

printf 'all: zek\n\tcc -o zek zek.c\ncaf\xc3\xa9 \xe2\x82\xac5\n' >Makefile
cp Makefile "$WORK/original"
tm send-keys -t e2e "clear; '$ZEK' Makefile; echo EXIT=\$?" Enter
wait_for 'Insert ON'
tm send-keys -t e2e Down Down
wait_for 'Line: 3 +Column: 1 '
check "the LF lines are lines" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '1p' | grep -qx 'all: zek'"
tm send-keys -t e2e F10
wait_same Makefile.BAK "$WORK/original"
check "an untouched save is the file itself" cmp Makefile "$WORK/original"

tm send-keys -t e2e -l "new "
wait_for 'Line: 3 +Column: 5 '
tm send-keys -t e2e F10
printf 'all: zek\n\tcc -o zek zek.c\nnew caf\xc3\xa9 \xe2\x82\xac5\n' >"$WORK/edited"
wait_same Makefile "$WORK/edited"
check "an edit changes its line only" cmp Makefile "$WORK/edited"
tm send-keys -t e2e F8
wait_for 'Are you sure'
tm send-keys -t e2e y
wait_for 'EXIT=0'

tm send-keys -t e2e "clear; '$ZEK' new.txt; echo EXIT=\$?" Enter
wait_for 'Insert ON'
tm send-keys -t e2e -l "cafe"
wait_for 'Column: 5 '
tm send-keys -t e2e Enter
tm send-keys -t e2e -l "x"
wait_for 'Line: 2 +Column: 2 '
tm send-keys -t e2e S-F10
wait_for 'EXIT=[0-9]+'
check "a new file: LF, a final line end, no Ctrl-Z" cmp -s new.txt <(printf 'cafe\nx\n')

printf 'one\0two\x01\xff\xfe\xc1\xd1\x85\x1a!\n' >nul.txt
cp nul.txt "$WORK/nul-original"
tm send-keys -t e2e "clear; '$ZEK' nul.txt; echo EXIT=\$?" Enter
wait_for 'File: nul.txt'
check "no warning for bytes the store keeps" \
  bash -c "! tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '24p' | grep -q 'WARNING'"
tm send-keys -t e2e End F10
wait_same nul.BAK "$WORK/nul-original"
check "NUL and the escaped bytes save back as they were" cmp nul.txt "$WORK/nul-original"
tm send-keys -t e2e F8
wait_for 'Are you sure'
tm send-keys -t e2e y
wait_for 'EXIT=0'

printf 'one\r\n\x1atwo\r\n' >after.txt
tm send-keys -t e2e "clear; '$ZEK' after.txt; echo EXIT=\$?" Enter
wait_for 'WARNING: This file holds bytes the editor cannot keep; saving changes them.'
check "the warning stands on row 24" \
  bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '24p' | grep -q '^WARNING: This file holds bytes'"
tm send-keys -t e2e F10
wait_for 'Save anyway\?'
tm send-keys -t e2e n
wait_for 'File: after.txt'
check "No keeps the file" cmp -s after.txt <(printf 'one\r\n\x1atwo\r\n')
tm send-keys -t e2e F8
wait_for 'Are you sure'
tm send-keys -t e2e y
wait_for 'EXIT=0'
# Six LF lines with tabs and UTF-8: five DOWNs reach the last, a word typed
# there is the only change.
printf 'one\n\ttwo\nthr\xc3\xa9e\nfour\t4\n\xe2\x80\x9cfive\xe2\x80\x9d\nsix \xe2\x80\x94 6\n' >six.txt
printf 'one\n\ttwo\nthr\xc3\xa9e\nfour\t4\n\xe2\x80\x9cfive\xe2\x80\x9d\nend six \xe2\x80\x94 6\n' >"$WORK/six-edited"
tm send-keys -t e2e "clear; '$ZEK' six.txt; echo EXIT=\$?" Enter
wait_for 'Insert ON'
tm send-keys -t e2e Down Down Down Down Down
wait_for 'Line: 6 +Column: 1 '
tm send-keys -t e2e -l "end "
wait_for 'Line: 6 +Column: 5 '
tm send-keys -t e2e S-F10
wait_for 'EXIT=[0-9]+'
check "five lines down, one word: only that line changed" cmp six.txt "$WORK/six-edited"

# A shell script written in the editor runs.
tm send-keys -t e2e "clear; '$ZEK' script.sh; echo EXIT=\$?" Enter
wait_for 'Insert ON'
tm send-keys -t e2e -l '#!/bin/sh'
tm send-keys -t e2e Enter
tm send-keys -t e2e -l 'echo it runs'
wait_for 'Line: 2 +Column: 13 '
tm send-keys -t e2e S-F10
wait_for 'EXIT=[0-9]+'
chmod +x script.sh
check "a script the editor wrote runs" bash -c "[ \"\$(./script.sh)\" = 'it runs' ]"
finish
