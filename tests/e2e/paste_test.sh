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
printf '%s%s' "$block" "${typed}I" >"$WORK/expected"
check "the saved file holds the paste byte for byte" cmp "$WORK/files/Makefile" "$WORK/expected"
check "no ESC byte in the file" bash -c "! grep -q \$'\\x1b' '$WORK/files/Makefile'"
finish
