#!/usr/bin/env bash
# Everyday files in the real editor: a make rule typed with TAB (and its
# next line auto-indented) builds with make; a new file ends with its line
# end; a CR LF file's last line stays as typed; a save into a missing
# directory, a directory closed to the user and a read-only file system
# each says why; and a newer emergency copy is noticed at start-up.
source "$(dirname "$0")/lib.sh"

start_shell 80 24
cd "$WORK/files"

# quit_editor: CANCEL and Yes, back at the shell's prompt.
quit_editor() {
  tm send-keys -t e2e F8
  wait_for 'Are you sure'
  tm send-keys -t e2e y
  wait_for "EXIT=$1"
  tm send-keys -t e2e clear Enter
  wait_for '^\$ *$'
}

# holds_exactly FILE PRINTF-FORMAT: FILE's bytes are those printf makes.
holds_exactly() { [ -f "$1" ] && cmp -s "$1" <(printf "$2"); }

# A make rule: TAB types the tab make wants, RETURN copies it to the next line.
tm send-keys -t e2e "ZEKIND=Y '$ZEK' Makefile; echo EXIT=\$?" Enter
wait_for 'Insert ON'
tm send-keys -t e2e -l "all:"
tm send-keys -t e2e Enter Tab
tm send-keys -t e2e -l "@echo built > out.txt"
tm send-keys -t e2e Enter
wait_for 'Line: 3 +Column: 9 '
tm send-keys -t e2e -l "@echo again >> out.txt"
tm send-keys -t e2e S-F10
wait_for 'EXIT=0'
check "the rule is saved with tabs and a final line end" \
  holds_exactly Makefile 'all:\n\t@echo built > out.txt\n\t@echo again >> out.txt\n'
if command -v make >/dev/null; then
  check "make builds the rule" bash -c "make -s >/dev/null 2>&1 && [ \"\$(cat out.txt)\" = \"\$(printf 'built\nagain')\" ]"
else
  echo "skipped: make is not installed"
fi
tm send-keys -t e2e clear Enter
wait_for '^\$ *$'

# A new file: hello typed is saved as hello and a line end.
tm send-keys -t e2e "'$ZEK' hello.txt; echo EXIT=\$?" Enter
wait_for 'Insert ON'
tm send-keys -t e2e -l "hello"
tm send-keys -t e2e S-F10
wait_for 'EXIT=0'
check "a new file ends with its line end" holds_exactly hello.txt 'hello\n'
tm send-keys -t e2e clear Enter
wait_for '^\$ *$'

# A CR LF file: what is typed on its last line is saved as typed.
printf 'one\r\n' >crlf.txt
tm send-keys -t e2e "'$ZEK' crlf.txt; echo EXIT=\$?" Enter
wait_for 'Insert ON'
tm send-keys -t e2e Down
wait_for 'Line: 2 '
tm send-keys -t e2e -l "two"
tm send-keys -t e2e S-F10
wait_for 'EXIT=0'
check "a CR LF file's last line gets no line end" holds_exactly crlf.txt 'one\r\ntwo'
tm send-keys -t e2e clear Enter
wait_for '^\$ *$'

# save_refused COMMAND MESSAGE: the editor started by COMMAND on a new file
# cannot save it, and says MESSAGE.
save_refused() {
  tm send-keys -t e2e "$1; echo EXIT=\$?" Enter
  wait_for 'Insert ON'
  tm send-keys -t e2e -l "x"
  tm send-keys -t e2e F10
  wait_for 'Press any key to continue'
  check "says: $2" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -qF 'SORRY! $2: file not saved.'"
  tm send-keys -t e2e Space
  wait_for 'Insert ON'
  quit_editor 0
}

save_refused "'$ZEK' nowhere/x.txt" "No such directory"
check "nothing made for the missing directory" [ ! -e nowhere ]

# Root may write into a 0555 directory: another user is needed.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  chmod 0755 "$WORK" "$WORK/files"
  mkdir closed
  chmod 0555 closed
  save_refused "setpriv --reuid=65534 --regid=65534 --clear-groups '$ZEK' closed/x.txt" \
    "Permission denied"
  check "nothing made in the closed directory" [ -z "$(ls -A closed)" ]
elif [ "$(id -u)" != 0 ]; then
  mkdir closed
  chmod 0555 closed
  save_refused "'$ZEK' closed/x.txt" "Permission denied"
  chmod 0755 closed
else
  echo "skipped: no setpriv to leave root for the closed directory"
fi

# A read-only file system, mounted in a mount namespace of the editor's own.
mkdir rofs
if unshare -m sh -c 'mount -t tmpfs -o ro tmpfs rofs' 2>/dev/null; then
  save_refused "unshare -m sh -c \"mount -t tmpfs -o ro tmpfs rofs && exec '$ZEK' rofs/x.txt\"" \
    "Read-only file system"
else
  echo "skipped: no read-only file system can be mounted here (unshare -m and mount refused)"
fi

# An emergency copy newer than the file: row 24 says so, and nothing changes.
printf 'text\n' >notes.txt
touch -d '1 hour ago' notes.txt
printf 'saved by an end\n' >notes.txt.save
before=$(stat -c '%Y %s' notes.txt notes.txt.save)
tm send-keys -t e2e "'$ZEK' notes.txt; echo EXIT=\$?" Enter
wait_for 'NOTE: notes.txt.save is newer than the file.'
check "the notice is on row 24" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n 24p | grep -q '^NOTE: notes.txt.save is newer than the file.'"
tm send-keys -t e2e Right
wait_for 'File: notes.txt'
quit_editor 0
check "the file and the copy are left as they were" [ "$(stat -c '%Y %s' notes.txt notes.txt.save)" = "$before" ]

finish
