#!/usr/bin/env bash
# The real editor in tmux: Ctrl-F11 (CTRL HELP) shows the key index, a key
# turns its page, BREAK (F5) goes back to the text unchanged; -h and --help
# print the first keys without touching the terminal.
source "$(dirname "$0")/lib.sh"

pane_lacks() { ! screen | grep -qE -- "$1"; }
wait_gone() { wait_until "the pane no longer to show: $1" pane_lacks "$1"; }

# Without a terminal: standard input and output are no terminal here.
for option in -h --help; do
  out=$("$ZEK" "$option" </dev/null) && status=0 || status=$?
  check "$option exits 0" [ "$status" = 0 ]
  check "$option: usage first" bash -c "[[ \$1 == 'Usage: zek [FILE]'* ]]" _ "$out"
  check "$option: save is F10" bash -c "grep -qE '^  F10 +Alt-x +EXIT ' <<<\"\$1\"" _ "$out"
  check "$option: the key index is Ctrl-F11" bash -c "grep -qE '^  Ctrl-F11 +Ctrl-Alt-h +CTRL HELP ' <<<\"\$1\"" _ "$out"
  check "$option: names the manual" bash -c "grep -q 'man zek' <<<\"\$1\"" _ "$out"
  check "$option: no terminal control" bash -c "! grep -q \$'\\e' <<<\"\$1\"" _ "$out"
done
out=$("$ZEK" -x 2>&1 >/dev/null) && status=0 || status=$?
check "an unknown option: status 1" [ "$status" = 1 ]
check "an unknown option: says so" bash -c "[[ \$1 == *\"unknown option '-x'\"* ]]" _ "$out"

start_shell 80 24
printf 'alpha\nbeta\n' >"$WORK/files/notes.txt"
tm send-keys -t e2e "'$ZEK' notes.txt; echo EXIT=\$?" Enter
wait_for 'File: notes.txt'
tm send-keys -t e2e Down Right
wait_for 'Line: 2 +Column: 2'
before=$(screen)

# HELP's prompt says where every key is.
tm send-keys -t e2e F11
wait_for 'CTRL HELP: every key\.'
tm send-keys -t e2e -l q
wait_gone 'HELP: Browse'

tm send-keys -t e2e C-F11
wait_for 'Page 1 of [0-9]+\.'
check "the header" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '1p' | grep -qE '^Key +PC key +Alt +What it does\$'"
check "CTRL HELP's own line" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -qE '^CTRL HELP +Ctrl-F11 +Ctrl-Alt-h List all keys\.\$'"
check "SHIFT CANCEL's line" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -qE '^SHIFT CANCEL +Shift-F8 +Alt-Q +Undo the last change\.\$'"

# A letter turns the page; it is not typed.
tm send-keys -t e2e -l a
wait_for 'Page 2 of [0-9]+\.'
check "page 2 shows FIND" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -qE '^FIND +Home +Alt-f +Find a string\.\$'"
check "EXIT's line" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -qE '^EXIT +F10 +Alt-x +Save file and stay in editor\.\$'"
# So does a function key: it is not run.
tm send-keys -t e2e F10
wait_for 'Page 3 of [0-9]+\.'

# BREAK (F5) goes back to the text as it was.
tm send-keys -t e2e F5
wait_gone 'Page [0-9]+ of'
wait_until "the screen is back as it was" bash -c "[ \"\$(tmux -S '$SOCKET' capture-pane -p -t e2e)\" = \"\$1\" ]" _ "$before"
check "the text is unchanged" [ "$(row 1)" = "alpha" ]

# SHIFT EXIT saves and quits: nothing was typed into the text.
tm send-keys -t e2e S-F10
wait_for 'EXIT=0'
check "the file is unchanged" [ "$(cat "$WORK/files/notes.txt")" = $'alpha\nbeta' ]
finish
