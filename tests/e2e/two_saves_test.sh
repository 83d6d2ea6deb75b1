#!/usr/bin/env bash
# Two editors on one file, each with its own edit, EXIT pressed in both at
# nearly the same moment: the saves take turns, and the one that comes
# second finds the file changed and asks. No edit is ever lost without a
# question. Run 20 times, since the moment the two meet differs each time.
source "$(dirname "$0")/lib.sh"

TRIALS=20
# Large enough that a save takes a while (the text reaches the temporary
# files), small enough that the trials stay short.
LINES_IN_FILE=20000
QUESTION='Another program has changed the file'

start_shell 80 24
cd "$WORK/files"

pane() { tm capture-pane -p -t "e2e:$1" 2>/dev/null; }
shows() { pane "$1" | grep -qE -- "$2"; }
window_gone() { ! tm list-windows -t e2e -F '#W' | grep -qx "$1"; }
# What a wait that runs out shows: the two editors.
screen() { for w in one two; do echo "[$w]" && pane "$w"; done; }

# An editor in a window of its own, in the environment of the shell.
start_editor() {
  tm new-window -d -t e2e -n "$1" \
    "cd '$WORK/files' && exec env -i HOME='$WORK' PATH='$PATH' TERM=\"\$TERM\" LANG=C.UTF-8 '$ZEK' F.TXT"
}

# Done with EXIT: the question stands, or the save is over and the key
# typed after EXIT has reached the text.
settled() { shows "$1" "$QUESTION" || shows "$1" "$2 Z"; }

both_up() { shows one 'Insert ON' && shows two 'Insert ON'; }
both_typed() { shows one "^$a line 1" && shows two "^$b line 1"; }
both_settled() { settled one "$a" && settled two "$b"; }

# After a save the first line is one editor's edit followed by the old text.
first_line_is() { head -n 1 F.TXT | grep -qE -- "^$1 line 1\b"; }

seq -f 'line %g of the shared file' "$LINES_IN_FILE" >original.txt
for ((trial = 1; trial <= TRIALS; trial++)); do
  cp original.txt F.TXT
  rm -f F.BAK
  start_editor one
  start_editor two
  WAIT_SECONDS=20 wait_until "both editors are up" both_up
  a="alpha$trial"
  b="bravo$trial"
  tm send-keys -t e2e:one -l "$a "
  tm send-keys -t e2e:two -l "$b "
  wait_until "both edits typed" both_typed
  # One tmux command: the two keys go out back to back.
  tm send-keys -t e2e:one F10 \; send-keys -t e2e:two F10
  tm send-keys -t e2e:one Z \; send-keys -t e2e:two Z
  WAIT_SECONDS=30 wait_until "both saves settled" both_settled

  asked_one=no asked_two=no
  shows one "$QUESTION" && asked_one=yes
  shows two "$QUESTION" && asked_two=yes
  case "$asked_one/$asked_two" in
    yes/no) check "trial $trial: the first editor asked, the file holds the second's edit" first_line_is "$b" ;;
    no/yes) check "trial $trial: the second editor asked, the file holds the first's edit" first_line_is "$a" ;;
    yes/yes) check "trial $trial: both asked, the file is as it was" cmp -s F.TXT original.txt ;;
    *)
      echo "FAIL: trial $trial: neither editor asked; the file holds: $(head -c 20 F.TXT)"
      FAILURES=$((FAILURES + 1))
      ;;
  esac

  for w in one two; do
    shows "$w" "$QUESTION" && tm send-keys -t "e2e:$w" n
    tm send-keys -t "e2e:$w" F8
  done
  for w in one two; do
    wait_until "$w asks before quitting" shows "$w" 'Are you sure'
    tm send-keys -t "e2e:$w" y
    wait_until "$w has ended" window_gone "$w"
  done
done
check "no temporary files are left" bash -c '! ls | grep -q "^ZEK\."'

finish
