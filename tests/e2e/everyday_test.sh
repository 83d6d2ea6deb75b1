#!/usr/bin/env bash
# Everyday cases in the real editor, one row of the table each: a read-only
# file warns on open and on saving, and N keeps it; a file of another user
# is refused with the cause; a long path keeps its last part on the status
# row; line numbers of seven and nine digits keep a blank before "Column:";
# ZEKBAK=N keeps no backup; and a start-up directory the user may not write
# sends the temporary files to $TMPDIR.
source "$(dirname "$0")/lib.sh"

start_shell 80 24
cd "$WORK/files"
# The unprivileged user reaches the files through these.
chmod 0755 "$WORK" "$WORK/files"

NOBODY=65534
AS_NOBODY="setpriv --reuid=$NOBODY --regid=$NOBODY --clear-groups"
can_leave_root() { [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; }

# run_editor PREFIX FILE [DIRECTORY]: the editor started on FILE from
# DIRECTORY (the work directory by default) with PREFIX before it (settings,
# another user), its exit status echoed after it; waits for the status row
# or a warning over it.
run_editor() {
  tm send-keys -t e2e "cd '${3:-.}' && $1 '$ZEK' '$2'; echo EXIT=\$?; cd '$WORK/files'" Enter
  wait_for 'Insert ON|WARNING:'
}

# quit_editor STATUS: CANCEL and Yes, back at a cleared shell prompt.
quit_editor() {
  tm send-keys -t e2e F8
  wait_for 'Are you sure'
  tm send-keys -t e2e y
  wait_for "EXIT=$1"
  tm send-keys -t e2e clear Enter
  wait_for '^\$ *$'
}

# save_and_quit: SHIFT EXIT, the editor gone with status 0.
save_and_quit() {
  tm send-keys -t e2e S-F10
  wait_for 'EXIT=[0-9]+'
  check "SHIFT EXIT ends with status 0" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=0'"
  tm send-keys -t e2e clear Enter
  wait_for '^\$ *$'
}

row_is() { [ "$(row "$1")" = "$2" ]; }
# expect_row DESCRIPTION N TEXT: until row N is TEXT, cell for cell (rows
# are drawn in parts); a row that never gets there fails the test.
expect_row() {
  wait_until "$1: row $2 to be '$3'" row_is "$2" "$3"
  echo "ok: $1"
}
# status_row LINE-AND-COLUMN SHOWN-NAME: row 24 as the status draws it, the
# name in columns 45 to 69 and the insert indicator from column 70.
status_row() { printf ' %-37s%-31s%s' "$1" "File: $2" "Insert ON"; }
# A file's bytes, mode and owner, to see that nothing changed them.
file_state() { stat -c '%a %u:%g %s %Y' "$1" && md5sum <"$1"; }

# 1. A file whose mode bits forbid writing: warned on open and on saving;
# N leaves it as it was. Root, whom the bits do not stop, is warned too.
read_only_file() {
  local who=$1 prefix=${2:-} dir="ro-$1"
  mkdir "$dir"
  printf 'keep me\n' >"$dir/ro.txt"
  chmod 0444 "$dir/ro.txt"
  local temp="$WORK/temp-$who"
  mkdir "$temp"
  # The other user owns the file: the owner's own write bit is what counts.
  if [ -n "$prefix" ]; then chown "$NOBODY:$NOBODY" "$dir" "$dir/ro.txt" "$temp"; fi
  local before
  before=$(file_state "$dir/ro.txt")
  run_editor "TMPDIR='$temp' $prefix" ro.txt "$dir"
  expect_row "$who: the warning on open" 24 "WARNING: The file is read-only."
  tm send-keys -t e2e -l "x"
  wait_for 'Insert ON'
  tm send-keys -t e2e S-F10
  expect_row "$who: SHIFT EXIT asks" 24 "WARNING: The file is read-only. Save anyway?"
  tm send-keys -t e2e n
  expect_row "$who: N goes back to editing" 24 "$(status_row "Line: 1     Column: 2" ro.txt)"
  check "$who: the file's bytes and mode are kept" [ "$(file_state "$dir/ro.txt")" = "$before" ]
  check "$who: no backup made" [ ! -e "$dir/ro.BAK" ]
  quit_editor 0
  check "$who: the temporary files deleted" [ "$(ls -A "$temp" && ls -A "$dir")" = "ro.txt" ]
}

# 2. A file of root's, 0644, edited by another user: the warning on open,
# the question on saving, and after Yes the refusal with its cause. Whether
# the directory is root's or the user's own, the file stays as it was.
others_file() {
  local place=$1 dir="theirs-$1"
  mkdir "$dir"
  printf 'root wrote this\n' >"$dir/notes.txt"
  chmod 0644 "$dir/notes.txt"
  if [ "$place" = users ]; then chown "$NOBODY:$NOBODY" "$dir"; fi
  local before
  before=$(file_state "$dir/notes.txt")
  local temp="$WORK/temp-$dir"
  mkdir "$temp"
  chown "$NOBODY:$NOBODY" "$temp"
  run_editor "TMPDIR='$temp' $AS_NOBODY" "$dir/notes.txt"
  expect_row "$place directory: the warning on open" 24 "WARNING: The file is read-only."
  tm send-keys -t e2e -l "x"
  tm send-keys -t e2e F10
  expect_row "$place directory: EXIT asks" 24 "WARNING: The file is read-only. Save anyway?"
  tm send-keys -t e2e y
  wait_for 'Press any key to continue'
  check "$place directory: Yes is refused: permission denied" \
    bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -qF 'SORRY! Permission denied: file not saved.'"
  check "$place directory: the file is unchanged" [ "$(file_state "$dir/notes.txt")" = "$before" ]
  tm send-keys -t e2e Space
  wait_for 'Insert ON'
  quit_editor 0
  check "$place directory: the temporary files deleted" [ -z "$(ls -A "$temp")" ]
  check "$place directory: no backup nor temporary file left beside it" [ "$(ls -A "$dir")" = notes.txt ]
}

# 3. A path longer than the 25 cells of the name: its last part after "...".
long_path() {
  local path=some/deeper/directory/with/a/very/long/name/notes.txt
  mkdir -p "$(dirname "$path")"
  printf 'deep\n' >"$path"
  run_editor "" "$path"
  expect_row "the status row shows the name's end" \
    24 "$(status_row "Line: 1     Column: 1" "...y/long/name/notes.txt ")"
  quit_editor 0
}

# 4. A line number wider than its field of six: one blank after it.
far_line_number() {
  local lines=$1 shown=$2
  local file="lines-$lines.txt"
  # Empty lines make the largest number for the bytes.
  head -c "$lines" /dev/zero | tr '\0' '\n' >"$file"
  run_editor "" "$file"
  wait_for 'Insert ON' 60
  tm send-keys -t e2e S-NPage
  WAIT_SECONDS=60 expect_row "line $shown: the status row" 24 "$(status_row "Line: $shown Column: 1" "$file")"
  quit_editor 0
  rm -f "$file"
}

# 5. ZEKBAK: N saves without making or touching NAME.BAK; otherwise the
# previous version is kept there.
backups() {
  local setting=$1 old_backup=$2 expected=$3 dir="bak-$4"
  mkdir "$dir"
  printf 'previous\n' >"$dir/notes.txt"
  if [ "$old_backup" = yes ]; then printf 'old backup\n' >"$dir/notes.BAK"; fi
  run_editor "$setting" notes.txt "$dir"
  tm send-keys -t e2e -l "new "
  save_and_quit
  check "${setting:-no setting}: the file saved" cmp -s "$dir/notes.txt" <(printf 'new previous\n')
  case $expected in
    none) check "${setting:-no setting}: no notes.BAK" [ ! -e "$dir/notes.BAK" ] ;;
    *) check "${setting:-no setting}: notes.BAK holds $expected" cmp -s "$dir/notes.BAK" <(printf '%s\n' "$expected") ;;
  esac
}

# 6. Started in a directory the user may not write in, on a file elsewhere:
# edits and saves, the temporary files in $TMPDIR and gone at the end.
closed_start_directory() {
  mkdir closed mine temp
  chmod 0555 closed
  printf 'first\n' >mine/mine.txt
  chown "$NOBODY:$NOBODY" mine mine/mine.txt temp
  chmod 0700 temp
  run_editor "TMPDIR='$WORK/files/temp' $AS_NOBODY" "$WORK/files/mine/mine.txt" closed
  wait_until "the temporary files in TMPDIR" \
    bash -c "[ \"\$(ls -A temp | tr '\n' ' ')\" = 'ZEK.\$\$1 ZEK.\$\$2 ZEK.\$\$3 ' ]"
  tm send-keys -t e2e -l "still "
  save_and_quit
  check "the file elsewhere saved" cmp -s mine/mine.txt <(printf 'still first\n')
  check "TMPDIR is empty again" [ -z "$(ls -A temp)" ]
  check "nothing in the closed directory" [ -z "$(ls -A closed)" ]
}

# The table: a case and its arguments, or "needs-other-user" before a case
# that runs as another user (skipped, with the reason, where none can be).
CASES=(
  "read_only_file $(id -un)"
  "needs-other-user read_only_file nobody '$AS_NOBODY'"
  "needs-other-user others_file root"
  "needs-other-user others_file users"
  "long_path"
  "far_line_number 1234567 1234568"
  "far_line_number 99999999 100000000"
  "backups ZEKBAK=N no none n-new"
  "backups ZEKBAK=N yes 'old backup' n-old"
  "backups '' no previous default"
  "backups ZEKBAK=Y yes previous y-old"
  "needs-other-user closed_start_directory"
)
for case_row in "${CASES[@]}"; do
  eval "set -- $case_row"
  if [ "$1" = needs-other-user ]; then
    shift
    if ! can_leave_root; then
      echo "skipped: $1 needs root and setpriv to run as another user"
      continue
    fi
  fi
  echo "-- $1 ${2:-}"
  "$@"
done

finish
