#!/usr/bin/env bash
# The real editor in tmux on a 1 MB file, larger than the window in memory:
# SHIFT NEXT SCREEN pages through to the bottom, a word typed there, SHIFT
# EXIT writes the whole text back, and the file and its backup hold exactly
# the expected bytes.
source "$(dirname "$0")/lib.sh"

session_gone() { ! tm has-session -t e2e 2>/dev/null; }

start_shell 80 24

# Numbered lines with CR LF, every 13th one several hundred bytes long, up
# to 1 MB; no tab, no Ctrl-Z, so that the text saves back byte for byte.
ORIGINAL="$WORK/original.txt"
LC_ALL=C awk -v target=1048576 'BEGIN {
  filler = "the quick brown fox jumps over the lazy dog 0123456789"
  while (bytes < target) {
    n++
    text = sprintf("line %06d", n)
    if (n % 13 == 0) {
      for (i = 0; i < 5 + n % 17; i++) text = text " " filler
    } else {
      text = text " short " (n % 7)
    }
    printf "%s\r\n", text
    bytes += length(text) + 2
  }
  print n > "/dev/stderr"
}' >"$ORIGINAL" 2>"$WORK/lines"
LINES_IN_FILE=$(cat "$WORK/lines")
cp "$ORIGINAL" "$WORK/files/big.txt"
check "the file is larger than 1 MB and its line numbers fit the status row" \
  bash -c "(( \$(stat -c %s '$ORIGINAL') >= 1048576 && $LINES_IN_FILE < 65535 ))"

tm send-keys -t e2e "'$ZEK' big.txt; echo EXIT=\$?" Enter
wait_for 'Insert ON' 20
wait_for '^line 000001 '

# The bottom is the empty line after the last CR LF, on row 11 with the ten
# lines before it above.
tm send-keys -t e2e S-NPage
wait_for "Line: $((LINES_IN_FILE + 1)) +Column: 1 " 20
tail -n 10 "$ORIGINAL" | tr -d '\r' | cut -c1-80 | sed 's/ *$//' >"$WORK/expected-rows"
screen | sed -n '1,10p' >"$WORK/shown-rows"
check "the last ten lines on rows 1 to 10" cmp -s "$WORK/expected-rows" "$WORK/shown-rows"
check "the last of them is line $LINES_IN_FILE" \
  bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '10p' | grep -q '^line $(printf %06d "$LINES_IN_FILE") '"
check "rows 11 to 22 empty" \
  bash -c "[ -z \"\$(tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '11,22p' | tr -d ' \n')\" ]"
check "status row after SHIFT NEXT SCREEN" \
  bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '24p' | grep -qE '^ Line: $((LINES_IN_FILE + 1)) +Column: 1 +File: big.txt'"
check "cursor on the last line" [ "$(flags '#{cursor_y},#{cursor_x}')" = "10,0" ]

WORD="appended"
tm send-keys -t e2e -l "$WORD"
wait_for "Line: $((LINES_IN_FILE + 1)) +Column: $((${#WORD} + 1)) "
check "the word on the last line" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | sed -n '11p' | grep -qx '$WORD'"

tm send-keys -t e2e S-F10
wait_for 'EXIT=[0-9]+' 20
check "SHIFT EXIT ends with status 0" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=0'"

# The text in its file's form: the original, then the word on its last
# (empty) line, which has no line end; no Ctrl-Z, as the file had none.
{ cat "$ORIGINAL"; printf '%s' "$WORD"; } >"$WORK/expected.txt"
check "the saved file is the original with the word" cmp "$WORK/expected.txt" "$WORK/files/big.txt"
check "the backup is the original" cmp "$ORIGINAL" "$WORK/files/big.BAK"
check "no temporary files left" [ "$(ls -A "$WORK/files" | tr '\n' ' ')" = "big.BAK big.txt " ]

# The shell writes its history into $WORK as it ends; it ends here, before
# the clean-up removes $WORK, so that the removal does not race with it (on
# a failure the pane stays for finish to show).
if ((FAILURES == 0)); then
  tm send-keys -t e2e "exit" Enter
  wait_until "the shell to end" session_gone
fi
finish
