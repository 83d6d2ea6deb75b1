#!/usr/bin/env bash
# The real editor in tmux: INTERRUPT runs /bin/sh in rows 1 to 22 with "ZEK
# Active" on row 24; a command typed there runs, Ctrl-C reaches the shell
# and not the editor, and exit brings the same edit back.
source "$(dirname "$0")/lib.sh"

start_shell 80 24
printf 'first line\nsecond line\n' > "$WORK/files/T.TXT"
tm send-keys -t e2e "SHELL=/bin/sh PS1='sh> ' '$ZEK' T.TXT; echo EXIT=\$?" Enter
wait_for 'Insert ON'
tm send-keys -t e2e Down
tm send-keys -t e2e -l "X"
wait_for '^Xsecond line'

tm send-keys -t e2e F6
wait_for 'ZEK Active'
wait_for '^sh>'
check "the marker on row 24" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '24p' | grep -q '(Type exit to return) ZEK Active'"
check "the rule stays on row 23" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '23p' | grep -q '^─\{80\}$'"
tm send-keys -t e2e "cd /tmp && echo made > '$WORK/files/out.txt' && echo done" Enter
wait_for '^done'
tm send-keys -t e2e C-c
wait_for '^sh>$'
tm send-keys -t e2e "exit" Enter
wait_for 'Insert ON'
check "the text is back" bash -c "[ \"\$(tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '1,2p')\" = \"\$(printf 'first line\nXsecond line')\" ]"
check "the marker is gone" bash -c "! tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'ZEK Active'"
check "the cursor where it was" [ "$(flags '#{cursor_y},#{cursor_x}')" = "1,1" ]
check "the shell's command ran" [ "$(cat "$WORK/files/out.txt")" = made ]

tm send-keys -t e2e -l "Y"
wait_for '^XYsecond line'
tm send-keys -t e2e S-F10
wait_for 'EXIT=[0-9]+'
check "exit status 0" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=0'"
check "saved whole" [ "$(cat "$WORK/files/T.TXT" | tr -d '\r\032')" = "$(printf 'first line\nXYsecond line')" ]
check "no temporary files left" bash -c "! ls '$WORK/files' | grep -q 'ZEK'"
finish
