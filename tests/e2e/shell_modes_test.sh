#!/usr/bin/env bash
# The real editor in tmux: INTERRUPT runs a SHELL that leaves the terminal's
# modes changed (insert mode, new-line mode, a scrolling region with origin
# mode, Special Graphics in G0 and G1 shifted out, bold reverse, application
# cursor keys, numeric keypad, the main screen instead of the alternate one)
# and exits. The screen that comes back is the screen that was there before,
# typing and moving land where they should, and the terminal's main screen
# is the shell's again when the editor ends.
source "$(dirname "$0")/lib.sh"

start_shell 80 24
printf 'first line\nsecond line\nthird line\n' > "$WORK/files/T.TXT"
cat > "$WORK/modes.sh" <<EOF
#!/bin/sh
printf '\033[?1049l\033[4h\033[20h\033[5;10r\033[?6h\033(0\033)0\016\033[1;7m\033[?1h\033>'
touch '$WORK/shell.ran'
EOF
chmod +x "$WORK/modes.sh"

tm send-keys -t e2e "SHELL='$WORK/modes.sh' '$ZEK' T.TXT; echo EXIT=\$?" Enter
wait_for 'Insert ON'
tm send-keys -t e2e Down Right Right Right
wait_for 'Line: 2 +Column: 4 '

# The rows with their renditions, and the cursor.
shown() { tm capture-pane -p -e -t e2e; }
before=$(shown)
cursor_before=$(flags '#{cursor_y},#{cursor_x}')
as_before() { [ "$(shown)" = "$before" ] && [ "$(flags '#{cursor_y},#{cursor_x}')" = "$cursor_before" ]; }

tm send-keys -t e2e F6
wait_until "the shell ran" test -f "$WORK/shell.ran"
wait_until "the screen after the shell is the screen before it" as_before
check "24 rows as before" [ "$(shown)" = "$before" ]

tm send-keys -t e2e -l "X"
wait_for '^secXond line'
check "typing inserts in its place" bash -c "[ \"\$(tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '1,3p')\" = \"\$(printf 'first line\nsecXond line\nthird line')\" ]"
check "the cursor after the typed character" [ "$(flags '#{cursor_y},#{cursor_x}')" = "1,4" ]
check "the rule on row 23" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '23p' | grep -q '^─\{80\}$'"
check "the status on row 24" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '24p' | grep -qE '^ Line: 2 +Column: 5 .*File: T.TXT.*Insert ON'"

tm send-keys -t e2e Down
wait_for 'Line: 3 +Column: 5 '
tm send-keys -t e2e -l "Y"
wait_for '^thirYd line'
check "the arrow and typing on the next line" [ "$(flags '#{cursor_y},#{cursor_x}')" = "2,5" ]

tm send-keys -t e2e S-F10
wait_for 'EXIT=[0-9]+'
check "exit status 0" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=0'"
check "the main screen kept for the end" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q '^\\$ SHELL=.*modes.sh'"
check "saved as typed" [ "$(tr -d '\r\032' < "$WORK/files/T.TXT")" = "$(printf 'first line\nsecXond line\nthirYd line')" ]
finish
