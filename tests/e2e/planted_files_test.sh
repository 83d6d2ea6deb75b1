#!/usr/bin/env bash
# The real editor in tmux, with files in its directory that another account
# could have put there. A link at MACROS.ZEK is not read, and SHIFT DO puts a
# regular file in its place without touching the file it led to. A
# MACROS.ZEK that others may write, or that is another user's, is not
# loaded: row 24 says why and F1 does nothing. A disk buffer removed during
# the shell escape is dropped with a message, and the edit goes on.
source "$(dirname "$0")/lib.sh"

start_shell 80 24
cd "$WORK/files"

# macro_is_saved: MACROS.ZEK is a regular file of the whole table.
macro_is_saved() { [ ! -L MACROS.ZEK ] && [ -f MACROS.ZEK ] && [ "$(stat -c %s MACROS.ZEK)" = 2400 ]; }
row_is() { [ "$(row "$1" | sed 's/ *$//')" = "$2" ]; }
slot4() { od -An -tx1 -j 400 -N 10 MACROS.ZEK | tr -d ' \n'; }
quit_editor() {
  tm send-keys -t e2e F8
  wait_for 'Are you sure'
  tm send-keys -t e2e y
  wait_for 'EXIT=[0-9]+'
  tm send-keys -t e2e clear Enter
  wait_until "the screen is cleared" bash -c "! tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT='"
}

# A link at MACROS.ZEK: not followed when reading, replaced when saving.
printf 'precious\n' >victim
ln -s victim MACROS.ZEK
tm send-keys -t e2e "'$ZEK' A.TXT; echo EXIT=\$?" Enter
wait_for 'WARNING: MACROS.ZEK is a link; no macros loaded.'
tm send-keys -t e2e C-F12
wait_for 'MACRO DEFINITION: Push macro key to be defined.'
tm send-keys -t e2e F1
wait_for 'Enter macro, CNTL-<Return> to end:'
tm send-keys -t e2e -l q
tm send-keys -t e2e M-Enter
wait_for 'Insert ON'
tm send-keys -t e2e S-F12
wait_until "SHIFT DO wrote MACROS.ZEK" macro_is_saved
check "the file the link led to is unchanged" [ "$(cat victim)" = precious ]
check "MACROS.ZEK holds the table: q on PF1" [ "$(slot4)" = "71000000000000000000" ]
quit_editor

# A planted macro file: PF1 would type over the text and save it.
plant() {
  rm -f MACROS.ZEK
  head -c 2400 /dev/zero >MACROS.ZEK
  printf 'H\0A\0R\0M\0\x0f\x01' | dd of=MACROS.ZEK bs=1 seek=400 conv=notrunc status=none
}
printf 'mine\n' >MINE.TXT
cp MINE.TXT MINE.expected
planted_case() {  # planted_case DESCRIPTION WARNING
  tm send-keys -t e2e "'$ZEK' MINE.TXT; echo EXIT=\$?" Enter
  wait_for "$2"
  check "$1: the warning stands on row 24" row_is 24 "$2"
  tm send-keys -t e2e F1
  # The key is done once the status is back in the warning's place.
  wait_for 'Line: 1 +Column: 1 +File: MINE.TXT'
  check "$1: F1 typed nothing" [ "$(row 1)" = mine ]
  quit_editor
  check "$1: the text's file is as it was" cmp -s MINE.TXT MINE.expected
}
plant
chmod 0664 MACROS.ZEK
planted_case "a macro file the group may write" 'WARNING: Others may change MACROS.ZEK; no macros loaded.'
if [ "$(id -u)" = 0 ]; then
  plant
  chown 65534 MACROS.ZEK
  chmod 0644 MACROS.ZEK
  planted_case "another user's macro file" "WARNING: MACROS.ZEK is another user's file; no macros loaded."
fi
rm -f MACROS.ZEK

# A disk buffer removed in the shell escape: dropped, and the edit goes on.
printf 'one\ntwo\n' >doc.txt
tm send-keys -t e2e "SHELL=/bin/sh PS1='sh> ' '$ZEK' doc.txt; echo EXIT=\$?" Enter
wait_for 'Insert ON'
tm send-keys -t e2e End C-End F12
wait_for 'Do what\?'
tm send-keys -t e2e F1
wait_until "DO PF1 wrote the buffer" bash -c "[ \"\$(cat BUFFER1.ZEK 2>/dev/null)\" = one ]"
tm send-keys -t e2e F6
wait_for '^sh>'
tm send-keys -t e2e "rm BUFFER1.ZEK; exit" Enter
wait_for 'SORRY! Disk buffer 1 was removed during the shell escape.'
wait_for 'Press any key to continue.'
tm send-keys -t e2e Space
wait_for '^one$'
tm send-keys -t e2e -l X
wait_for '^Xone$'
check "the rest of the text is there" [ "$(row 2)" = two ]
tm send-keys -t e2e S-F10
wait_for 'EXIT=[0-9]+'
check "exit status 0" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=0'"
check "the text saved whole" [ "$(tr -d '\r\032' <doc.txt)" = "$(printf 'Xone\ntwo')" ]
check "no buffer file made again" [ ! -e BUFFER1.ZEK ]
finish
