#!/usr/bin/env bash
# The real editor in tmux: HELP pages turned with PC keys and left with a
# letter, the notice screen, and the options dialog changing the tab width
# for the TAB typed afterwards; the file saved as the edit left it.
source "$(dirname "$0")/lib.sh"

# wait_gone PATTERN: until the pane no longer shows PATTERN.
pane_lacks() { ! screen | grep -qE -- "$1"; }
wait_gone() { wait_until "the pane no longer to show: $1" pane_lacks "$1"; }

start_shell 80 24
printf 'alpha\nbeta\n' >"$WORK/files/notes.txt"
tm send-keys -t e2e "'$ZEK' notes.txt; echo EXIT=\$?" Enter
wait_for 'File: notes.txt'

# HELP is F11 on a PC keyboard; the prompt takes row 24.
tm send-keys -t e2e F11
wait_for 'HELP: Browse through function keys'
check "the text stays under the prompt" [ "$(row 1)" = "alpha" ]

# F10 is EXIT: its page, with the PC keys that give it.
tm send-keys -t e2e F10
wait_for 'Save file and stay in editor'
check "EXIT's page" bash -c "[ \"\$(tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '7p')\" = '         EXIT           Save file and stay in editor.' ]"
check "its SHIFT line" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '13p' | grep -qx '     CAP-EXIT           Save file and quit\.'"
check "its PC keys" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '16p' | grep -qx '     PC: F10 or Alt-x'"

# Alt-f is FIND: the page turns; Shift-Up shows UP ARROW's page.
tm send-keys -t e2e M-f
wait_for 'PC: Home or Alt-f'
check "FIND's page" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '7p' | grep -qx '         FIND           Find a string\.'"
tm send-keys -t e2e S-Up
wait_for 'Go to top of screen'
check "UP ARROW's page" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '16p' | grep -qx '     PC: Up arrow'"

# A letter leaves: the text is back and nothing was typed.
tm send-keys -t e2e -l q
wait_for '^alpha'
check "text repainted" [ "$(row 2)" = "beta" ]
check "status back" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '24p' | grep -qE 'Line: 1 +Column: 1 .*File: notes.txt +Insert ON'"

# SHIFT HELP: the notice, with its dollar amount; any key leaves.
tm send-keys -t e2e S-F11
wait_for 'Please Read This'
check "the dollar is shown" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'giving \\\$20 to the project'"
tm send-keys -t e2e Enter
wait_for '^alpha'
check "the notice leaves the text" [ "$(row 1)" = "alpha" ]

# SHIFT MAIN SCREEN (Shift-F9): auto-indent no, buffers and pause kept, a
# refused 6, then tab width 4; anything but MAIN SCREEN ends the dialog.
tm send-keys -t e2e S-F9
wait_for 'Tab Setting \(4 or 8\):'
tm send-keys -t e2e -l n
tm send-keys -t e2e Enter Enter
tm send-keys -t e2e -l 6
tm send-keys -t e2e -l 4
wait_for 'Press <Main Screen> to start over'
check "tab width shown as 4" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '16p' | grep -qE 'Tab Setting \(4 or 8\): +4\$'"
# MAIN SCREEN starts over at the first item.
tm send-keys -t e2e F9
wait_gone 'Press <Main Screen>'
check "back at auto-indent" [ "$(flags '#{cursor_y},#{cursor_x}')" = "3,44" ]
tm send-keys -t e2e Enter Enter Enter Enter
wait_for 'Press <Main Screen> to start over'
tm send-keys -t e2e -l x
wait_for '^alpha'

# TAB now stops at column 5; save and quit.
tm send-keys -t e2e Tab
tm send-keys -t e2e -l "z"
wait_for '^    zalpha'
tm send-keys -t e2e S-F10
wait_for 'EXIT=[0-9]+'
check "exit status 0" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=0'"
check "saved as edited" [ "$(cat "$WORK/files/notes.txt")" = "$(printf '    zalpha\nbeta')" ]
finish
