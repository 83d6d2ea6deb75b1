#!/usr/bin/env bash
# Saving keeps what the file is: a file of another user keeps its owner,
# group and mode (the editor run as root), a file with a second hard link
# keeps it; and what is not a regular file is refused at once, with status
# 1 and nothing created.
source "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/files"
cd "$WORK/files"

# wait_file FILE PATTERN: until FILE's first line matches PATTERN.
first_line_matches() { head -n 1 "$1" 2>/dev/null | grep -qE -- "$2"; }
wait_file() { wait_until "$1 to show: $2" first_line_matches "$1" "$2"; }

# Refused before the terminal is even looked at: no wait, no temporary file.
mkfifo pipe
mkdir folder
for target in pipe folder /dev/zero /dev/null; do
  err=$(timeout 5 "$ZEK" "$target" </dev/null 2>&1 >/dev/null) && status=0 || status=$?
  check "$target: status 1" [ "$status" = 1 ]
  check "$target: says why" bash -c "[[ '$err' == 'zek: $target: not a regular file'* ]]"
done
check "nothing created by the refusals" [ "$(ls -A)" = "$(printf 'folder\npipe')" ]
rm -r pipe folder

start_shell 80 24

if [ "$(id -u)" = 0 ]; then
  printf 'theirs\r\n' >owned.txt
  chown 65534:65534 owned.txt
  chmod 0640 owned.txt
  tm send-keys -t e2e "'$ZEK' owned.txt; echo EXIT=\$?" Enter
  wait_for 'Insert ON'
  tm send-keys -t e2e -l "root was here "
  tm send-keys -t e2e F10
  wait_file owned.txt '^root was here theirs' || FAILURES=$((FAILURES + 1))
  check "owner and group kept" [ "$(stat -c '%u:%g' owned.txt)" = "65534:65534" ]
  check "mode kept" [ "$(stat -c '%a' owned.txt)" = "640" ]
  check "backup holds the previous version" [ "$(cat owned.BAK)" = "$(printf 'theirs\r\n')" ]
  check "backup keeps the owner too" [ "$(stat -c '%u:%g %a' owned.BAK)" = "65534:65534 640" ]
  tm send-keys -t e2e F8
  wait_for 'Are you sure'
  tm send-keys -t e2e y
  wait_for 'EXIT=0'
  tm send-keys -t e2e clear Enter
  wait_for '^\$ *$'
else
  echo "skipped: giving a file to another user needs root"
fi

# A directory the user may not write in, holding a file the user may write:
# no new file can go there, so the backup cannot be made, the editor asks,
# and the file is rewritten in place. Run as another user, since root may
# write anywhere.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  chmod 0755 "$WORK" "$WORK/files"
  mkdir locked home
  printf 'locked in\r\n' >locked/notes.txt
  chown 65534:65534 locked/notes.txt home
  tm send-keys -t e2e "cd home && setpriv --reuid=65534 --regid=65534 --clear-groups '$ZEK' ../locked/notes.txt; echo EXIT=\$?; cd .." Enter
  wait_for 'Insert ON'
  tm send-keys -t e2e -l "still "
  tm send-keys -t e2e F10
  wait_for 'WARNING: The previous version cannot be kept as backup'
  check "not saved before the answer" [ "$(head -n 1 locked/notes.txt)" = "$(printf 'locked in\r')" ]
  tm send-keys -t e2e y
  wait_file locked/notes.txt '^still locked in' || FAILURES=$((FAILURES + 1))
  check "rewritten in place, still the user's" [ "$(stat -c '%u %a' locked/notes.txt)" = "65534 644" ]
  check "nothing else in the locked directory" [ "$(ls -A locked)" = "notes.txt" ]
  tm send-keys -t e2e F8
  wait_for 'Are you sure'
  tm send-keys -t e2e y
  wait_for 'EXIT=0'
  tm send-keys -t e2e clear Enter
  wait_for '^\$ *$'
else
  echo "skipped: a directory closed to the editor needs root to set up"
fi

printf 'shared\r\n' >linked.txt
ln linked.txt other-name.txt
inode=$(stat -c '%i' linked.txt)
tm send-keys -t e2e "'$ZEK' linked.txt; echo EXIT=\$?" Enter
wait_for 'Insert ON'
tm send-keys -t e2e -l "both see this "
tm send-keys -t e2e S-F10
wait_for 'EXIT=[0-9]+'
check "save-and-quit ends with status 0" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=0'"
check "the file has the text" [ "$(head -n 1 linked.txt)" = "$(printf 'both see this shared\r')" ]
check "the other name has it too" cmp -s linked.txt other-name.txt
check "still one file with two names" [ "$(stat -c '%i %h' other-name.txt)" = "$inode 2" ]
check "backup holds the previous version" [ "$(cat linked.BAK)" = "$(printf 'shared\r\n')" ]
check "no temporary file left" bash -c "! ls | grep -q 'ZEK\.'"
finish
