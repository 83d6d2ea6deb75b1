#!/usr/bin/env bash
# Each message names what really happened: a name given onto an existing
# file asks whether to replace it; a file without read permission says so;
# a name too long for its backup name is saved, and only the backup is
# reported; a start-up directory deeper than the longest path says nothing
# of a macro file that is not there.
source "$(dirname "$0")/lib.sh"

start_shell 80 24
cd "$WORK/files"

# run_zek ARGS...: the editor from the shell, its exit status shown after it.
run_zek() { tm send-keys -t e2e "'$ZEK' $*; echo EXIT=\$?" Enter; }

# The shell's screen cleared for the next row of the test.
back_to_shell() {
  wait_for 'EXIT=[0-9]+'
  tm send-keys -t e2e clear Enter
  wait_for '^\$ *$'
}

quit_editor() {
  tm send-keys -t e2e F8
  wait_for 'Are you sure'
  tm send-keys -t e2e y
  back_to_shell
}

first_line_is() { [ "$(head -n 1 "$1")" = "$2" ]; }
screen_lacks() { ! screen | grep -qE -- "$1"; }

# MAIN SCREEN onto a file that is there.
printf 'mine\n' >F.TXT
printf 'theirs\n' >G.TXT
run_zek F.TXT
wait_for 'Insert ON'
tm send-keys -t e2e -l "new "
tm send-keys -t e2e F9
wait_for 'Enter new file name:'
tm send-keys -t e2e -l G.TXT
tm send-keys -t e2e Enter
wait_for 'File: G.TXT'
tm send-keys -t e2e F10
wait_for 'WARNING: G.TXT exists\. Replace it\?'
check "not the changed-on-disk question" screen_lacks 'Another program'
tm send-keys -t e2e n
wait_for 'File: G.TXT'
check "No keeps the file there" first_line_is G.TXT theirs
tm send-keys -t e2e F10
wait_for 'exists\. Replace it\?'
tm send-keys -t e2e y
wait_until "Yes replaces it" first_line_is G.TXT "new mine"
check "the replaced file is the backup" first_line_is G.BAK theirs
check "the file read is untouched" first_line_is F.TXT mine
quit_editor

# A file the user may not read. Root reads everything, so the editor runs
# as another user, from a directory of that user's for its temporary files.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  chmod 0755 "$WORK" "$WORK/files"
  mkdir theirs
  chown 65534:65534 theirs
  printf 'secret\n' >secret.txt
  chmod 000 secret.txt
  tm send-keys -t e2e "cd theirs && setpriv --reuid=65534 --regid=65534 --clear-groups '$ZEK' ../secret.txt; echo EXIT=\$?; cd .." Enter
  wait_for "SORRY! Permission denied: the file can't be read\."
  wait_for 'EXIT=1'
  check "not the invalid-name message" screen_lacks 'invalid file name'
  back_to_shell
elif [ "$(id -u)" != 0 ]; then
  printf 'secret\n' >secret.txt
  chmod 000 secret.txt
  run_zek secret.txt
  wait_for "SORRY! Permission denied: the file can't be read\."
  back_to_shell
else
  echo "skipped: running as another user needs setpriv"
fi

# A name of 252 characters without an extension: its backup name would be
# 256.
long=$(printf 'n%.0s' {1..252})
printf 'old\n' >"$long"
run_zek "$long"
wait_for 'Insert ON'
tm send-keys -t e2e -l "new "
tm send-keys -t e2e F10
wait_for 'WARNING: File saved, but no backup was made:'
check "the file is saved" first_line_is "$long" "new old"
tm send-keys -t e2e Space
wait_for '^new old'
check "no backup and nothing else left" [ "$(ls -A | grep -c '^nnn')" = 1 ]
quit_editor

# A start-up directory deeper than the longest path: no macro file there is
# no message (a key typed at once reaches the text, not a message's wait),
# and a macro file that cannot be read is still reported.
level=$(printf 'd%.0s' {1..200})
tm send-keys -t e2e "for i in \$(seq 25); do mkdir $level && cd $level; done; clear" Enter
wait_for '^\$ *$'
run_zek
wait_for 'Insert ON'
tm send-keys -t e2e -l "x"
wait_for '^x'
check "no word of a macro file" screen_lacks MACROS
quit_editor
tm send-keys -t e2e "mkdir MACROS.ZEK; clear" Enter
wait_for '^\$ *$'
run_zek
wait_for "MACROS\.ZEK can't be read"
tm send-keys -t e2e Space
wait_for 'Insert ON'
quit_editor

finish
