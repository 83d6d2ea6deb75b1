#!/usr/bin/env bash
# Started in a directory the user may not write in, the editor makes its
# temporary files in $TMPDIR instead, edits and saves a file elsewhere as
# usual, and deletes them there at the end. Run as another user, since root
# may write anywhere.
source "$(dirname "$0")/lib.sh"

if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
  echo "skipped: a directory closed to the editor needs root to set up"
  exit 0
fi

start_shell 80 24
cd "$WORK/files"
chmod 0755 "$WORK" "$WORK/files"
mkdir closed temp mine
chmod 0555 closed
printf 'first\n' >mine/mine.txt
chown 65534:65534 temp mine mine/mine.txt
chmod 0700 temp

temp_names() { ls -A temp | tr '\n' ' '; }
temp_files_made() { [ "$(temp_names)" = 'ZEK.$$1 ZEK.$$2 ZEK.$$3 ' ]; }
temp_files_gone() { [ -z "$(ls -A temp)" ]; }
saved() { file_holds mine/mine.txt '^still first$'; }

tm send-keys -t e2e "cd closed && TMPDIR='$WORK/files/temp' setpriv --reuid=65534 --regid=65534 --clear-groups '$ZEK' ../mine/mine.txt; echo EXIT=\$?; cd .." Enter
wait_for 'Insert ON'
wait_until "the temporary files in TMPDIR" temp_files_made
check "temporary files are the user's, 0600" \
  [ "$(stat -c '%u %a' 'temp/ZEK.$$1' 'temp/ZEK.$$2' 'temp/ZEK.$$3' | sort -u)" = "65534 600" ]
check "nothing in the closed directory" [ -z "$(ls -A closed)" ]
tm send-keys -t e2e -l "still "
tm send-keys -t e2e F10
wait_until "the file saved" saved
tm send-keys -t e2e F8
wait_for 'Are you sure'
tm send-keys -t e2e y
wait_for 'EXIT=0'
wait_until "the temporary files deleted" temp_files_gone
check "still nothing in the closed directory" [ -z "$(ls -A closed)" ]

finish
