#!/usr/bin/env bash
# The real editor in tmux: a bracketed paste of a Makefile block goes in as
# it is (tabs as tabs, no auto-indent even with ZEKIND=Y); ESC and Ctrl-C
# leave FIND, RESUME, the CANCEL question and the file-name entry as BREAK
# does; ESC in the text types nothing.
source "$(dirname "$0")/lib.sh"

start_shell 80 24
tm send-keys -t e2e "ZEKIND=Y ZEKBAK=N '$ZEK' Makefile; echo EXIT=\$?" Enter
wait_for 'Insert ON'

block=$'all: zek\n\tcc -o zek main.c\n\t\techo "done"\n  indented\n\tif true; then \\\n\t  echo yes; fi\n'
tm set-buffer -b block -- "$block"
# -p: as a bracketed paste, which tmux sends only when the editor asked for it.
tm paste-buffer -p -b block -t e2e
wait_for 'Line: 7 +Column: 1 '
check "the pasted lines show with their tabs" bash -c "[ \"\$(tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '2,3p')\" = \"\$(printf '        cc -o zek main.c\n                echo \"done\"')\" ]"

# cancels WHAT PROMPT CANCEL-KEY MARKER OPEN-KEY...: the prompt opened, "12"
# typed into it, then CANCEL-KEY: the prompt goes, and MARKER typed next goes
# into the text.
cancels() {
  local what=$1 prompt=$2 key=$3 marker=$4
  shift 4
  tm send-keys -t e2e "$@"
  wait_for "$prompt"
  tm send-keys -t e2e -l "12"
  tm send-keys -t e2e "$key"
  wait_until "$what: $key leaves the prompt" bash -c "! tmux -S '$SOCKET' capture-pane -p -t e2e | grep -qE '$prompt'"
  tm send-keys -t e2e -l "$marker"
  wait_for "^$(printf '%s' "$typed")$marker"
  typed+=$marker
  check "$what: $key cancels, the status row is back" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '24p' | grep -qE '^ Line: 7 +Column: [0-9]+ +File: Makefile'"
}
typed=
cancels "FIND" 'Find what\?' Escape A Home
cancels "FIND" 'Find what\?' C-c B Home
cancels "RESUME" 'Go to what line\?' Escape C F7
cancels "RESUME" 'Go to what line\?' C-c D F7
cancels "the CANCEL question" 'Are you sure you want to quit\?' Escape E F8
cancels "the CANCEL question" 'Are you sure you want to quit\?' C-c F F8
cancels "the file-name entry" 'Enter new file name:' Escape G F9
cancels "the file-name entry" 'Enter new file name:' C-c H F9
check "the file name is unchanged" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '24p' | grep -q 'File: Makefile'"

# ESC in the text beeps and types nothing.
tm send-keys -t e2e Escape
sleep 0.2
tm send-keys -t e2e -l "I"
wait_for "^${typed}I"

tm send-keys -t e2e S-F10
wait_for 'EXIT=[0-9]+'
check "exit status 0" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=0'"
# A new LF text ends with a line end when saved.
printf '%s%s\n' "$block" "${typed}I" >"$WORK/expected"
check "the saved file holds the paste byte for byte" cmp "$WORK/files/Makefile" "$WORK/expected"
check "no ESC byte in the file" bash -c "! grep -q \$'\\x1b' '$WORK/files/Makefile'"

# Around the shell escape and at the end the terminal's pastes are plain:
# what a child reads holds no markers; back in the editor they are marked.
cat >"$WORK/reads.sh" <<SCRIPT
#!/bin/sh
IFS= read -r line
printf '%s' "\$line" > '$WORK/shell.got'
SCRIPT
chmod +x "$WORK/reads.sh"
tm send-keys -t e2e "clear; SHELL='$WORK/reads.sh' '$ZEK' P2.TXT; IFS= read -r line; printf %s \"\$line\" > '$WORK/after.got'" Enter
wait_for 'Insert ON'
tm set-buffer -b line -- $'in the shell\n'
tm send-keys -t e2e F6
wait_for 'ZEK Active'
tm paste-buffer -p -b line -t e2e
wait_until "the shell read its line" test -s "$WORK/shell.got"
check "the shell got the paste without markers" [ "$(cat "$WORK/shell.got")" = "in the shell" ]
wait_for 'Insert ON'
tm set-buffer -b tab -- $'\tq'
tm paste-buffer -p -b tab -t e2e
wait_for 'Line: 1 +Column: 10 '
tm send-keys -t e2e S-F10
wait_until "the editor has ended" bash -c "! tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'Insert ON'"
tm paste-buffer -p -b line -t e2e
wait_until "the line after the editor was read" test -s "$WORK/after.got"
check "after the shell the paste was marked: its tab kept" [ "$(cat "$WORK/files/P2.TXT")" = "$(printf '\tq')" ]
check "after the end the paste comes without markers" [ "$(cat "$WORK/after.got")" = "in the shell" ]
finish
