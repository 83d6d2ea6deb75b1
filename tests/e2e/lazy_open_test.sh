#!/usr/bin/env bash
# A large file opens with only its first screen read; the rest is read on
# the way. Another program changes the file while part of it is unread:
# truncates it, rewrites it in place, renames another file over it, appends
# to it, deletes it; each at once after the first screen, and again after a
# jump to the bottom. The text is then saved under a new name and holds the
# file as opened, or, where the rest could no longer be trusted, row 24 says
# so, the save asks first, and what was read is kept. Last, the first screen
# of a 1 GB file shows.
#
# Background reading is off (ZEK_TEST_NO_BACKGROUND=1, a test hook), so that
# the rest is still unread when the file changes.
source "$(dirname "$0")/lib.sh"

start_shell 80 24

ORIGINAL="$WORK/original.txt"
LC_ALL=C awk 'BEGIN { for (n = 1; n <= 200000; n++) printf "line %06d of the file to read lazily\n", n }' \
  >"$ORIGINAL"
LAST_LINE=200001

# CANCEL, and Y to the question whether to quit.
quit_editor() {
  tm send-keys -t e2e F8
  wait_for 'want to quit\?'
  tm send-keys -t e2e y
  wait_for 'EXIT=[0-9]+' 20
}

# change NAME: what another program does to big.txt.
change() {
  local file="$WORK/files/big.txt"
  case "$1" in
    truncate) truncate -s 100000 "$file" ;;
    rewrite) LC_ALL=C tr 'a-z' 'A-Z' <"$ORIGINAL" | dd of="$file" conv=notrunc status=none
             touch -d '+5 seconds' "$file" ;;
    rename) echo "another file" >"$WORK/files/other.txt" && mv "$WORK/files/other.txt" "$file" ;;
    append) echo "one line more" >>"$file" && touch -d '+5 seconds' "$file" ;;
    delete) rm "$file" ;;
  esac
}

# run_case CHANGE WHEN TRUSTED: WHEN is "first" (at once after the first
# screen) or "bottom" (after a jump there); TRUSTED says whether the rest
# can still be read as opened.
run_case() {
  local what=$1 when=$2 trusted=$3
  rm -f "$WORK/files/"*
  cp "$ORIGINAL" "$WORK/files/big.txt"
  tm send-keys -t e2e "clear; ZEK_TEST_NO_BACKGROUND=1 ZEKBAK=N '$ZEK' big.txt; echo EXIT=\$?" Enter
  wait_for '^line 000001 ' 20
  wait_for 'Line: 1 +Column: 1 '
  if [ "$when" = bottom ]; then
    tm send-keys -t e2e S-NPage
    wait_for "Line: $LAST_LINE +Column: 1 " 20
    change "$what"
  else
    change "$what"
    tm send-keys -t e2e S-NPage
  fi
  if [ "$trusted" = yes ]; then
    wait_for "Line: $LAST_LINE +Column: 1 " 20
  else
    wait_for 'WARNING: The file changed; rest not read\.' 20
  fi
  # MAIN SCREEN names the text, EXIT saves it.
  tm send-keys -t e2e F9
  wait_for 'name'
  tm send-keys -t e2e -l "saved.txt"
  tm send-keys -t e2e Enter
  wait_for 'File: saved\.txt'
  tm send-keys -t e2e F10
  if [ "$trusted" = yes ]; then
    wait_until "saved.txt written ($what, $when)" test -s "$WORK/files/saved.txt"
    sleep 0.3
    check "$what, $when: the text as opened is saved" cmp -s "$ORIGINAL" "$WORK/files/saved.txt"
  else
    wait_for 'The text lacks the end of the file\. Save anyway\?'
    tm send-keys -t e2e y
    wait_until "saved.txt written ($what, $when)" test -s "$WORK/files/saved.txt"
    sleep 0.3
    local size
    size=$(stat -c %s "$WORK/files/saved.txt")
    check "$what, $when: what was read is kept, a beginning of the file as opened" \
      cmp -s -n "$size" "$ORIGINAL" "$WORK/files/saved.txt"
    check "$what, $when: the rest is not read" [ "$size" -lt "$(stat -c %s "$ORIGINAL")" ]
  fi
  quit_editor
}

for when in first bottom; do
  # After the jump the whole text is in the temporary files: nothing the
  # file goes through later can touch it.
  run_case truncate "$when" "$([ "$when" = bottom ] && echo yes || echo no)"
  run_case rewrite "$when" "$([ "$when" = bottom ] && echo yes || echo no)"
  run_case rename "$when" yes
  run_case append "$when" yes
  run_case delete "$when" yes
done

# Ended by a signal with an edit made while the rest is unread: the
# emergency copy reads the rest as it goes and holds the whole text.
rm -f "$WORK/files/"*
cp "$ORIGINAL" "$WORK/files/big.txt"
tm send-keys -t e2e "clear; ZEK_TEST_NO_BACKGROUND=1 '$ZEK' big.txt 2>'$WORK/err'; echo EXIT=\$?" Enter
wait_for 'Line: 1 +Column: 1 '
tm send-keys -t e2e -l "edited "
wait_for '^edited line 000001 '
kill -s TERM "$(pgrep -n -f "$ZEK big.txt")"
wait_for 'EXIT=[0-9]+' 20
check "ended by a signal: status 143" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=143'"
check "ended by a signal: the emergency copy holds the whole edited text" \
  cmp -s "$WORK/files/big.txt.save" <({ printf 'edited '; cat "$ORIGINAL"; })

# A 1 GB file, sparse but for its first lines: the first screen shows them
# (without background reading the rest is never read), and CANCEL ends.
rm -f "$WORK/files/"*
head -n 100 "$ORIGINAL" >"$WORK/files/huge.txt"
truncate -s 1G "$WORK/files/huge.txt"
tm send-keys -t e2e "clear; ZEK_TEST_NO_BACKGROUND=1 '$ZEK' huge.txt; echo EXIT=\$?" Enter
wait_for '^line 000022 ' 10
check "the first screen of a 1 GB file shows" bash -c \
  "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n 1p | grep -q '^line 000001 '"
temp_bytes() { find "$WORK/files" -name 'ZEK*' -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }'; }
check "the temporary files are there" [ "$(find "$WORK/files" -name 'ZEK*' | wc -l)" -ge 3 ]
check "and hold next to nothing of it" [ "$(temp_bytes)" -lt 1000000 ]
quit_editor

finish
