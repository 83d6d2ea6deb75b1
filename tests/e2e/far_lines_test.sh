#!/usr/bin/env bash
# The real editor in tmux on a file of 200,000 short lines, far more than
# the window holds and past 65535 lines: SHIFT NEXT SCREEN goes to the last
# line with its true number on the status row, RESUME 123456 to that line,
# SHIFT PREV SCREEN back to line 1, and SHIFT EXIT writes the file back as
# it was. A number of six digits keeps a blank before "Column:", which moves
# one cell right.
source "$(dirname "$0")/lib.sh"

session_gone() { ! tm has-session -t e2e 2>/dev/null; }

start_shell 80 24

ORIGINAL="$WORK/original.txt"
LC_ALL=C awk 'BEGIN { for (n = 1; n <= 200000; n++) printf "number %d\r\n", n }' >"$ORIGINAL"
cp "$ORIGINAL" "$WORK/files/far.txt"

tm send-keys -t e2e "'$ZEK' far.txt; echo EXIT=\$?" Enter
wait_for 'Insert ON' 20
wait_for '^number 1$'

tm send-keys -t e2e S-NPage
wait_for '^ Line: 200001 Column: 1 ' 20
check "the last line with text on row 10" bash -c "[ \"\$(tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '10p')\" = 'number 200000' ]"
check "cursor on the empty last line" [ "$(flags '#{cursor_y},#{cursor_x}')" = "10,0" ]

tm send-keys -t e2e F7
wait_for 'Go to what line'
tm send-keys -t e2e -l 123456
tm send-keys -t e2e Enter
wait_for '^ Line: 123456 Column: 1 ' 20
check "line 123456 on row 11, ten lines above it" \
  bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '1p;11p' | tr '\n' '|' | grep -qx 'number 123446|number 123456|'"

tm send-keys -t e2e S-PPage
wait_for '^ Line: 1 +Column: 1 ' 20
check "the first line on row 1" bash -c "[ \"\$(tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '1p')\" = 'number 1' ]"

tm send-keys -t e2e S-F10
wait_for 'EXIT=[0-9]+' 20
check "SHIFT EXIT ends with status 0" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=0'"
check "the saved file is the original" cmp "$ORIGINAL" "$WORK/files/far.txt"
check "no temporary files left" [ "$(ls -A "$WORK/files" | tr '\n' ' ')" = "far.BAK far.txt " ]

if ((FAILURES == 0)); then
  tm send-keys -t e2e "exit" Enter
  wait_until "the shell to end" session_gone
fi
finish
