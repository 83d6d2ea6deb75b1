#!/usr/bin/env bash
# Memory that runs out (ulimit -v): a start without enough ends with a
# message on standard error, status 1 and nothing left behind; an editor
# that started with just enough still saves the edited text, and its
# emergency copy still keeps it. The limits are found for the build at hand:
# the smallest at which the editor starts on the file (to 50 KB), the one
# just below it, and that smallest with 100 KB more for the edits.
source "$(dirname "$0")/lib.sh"

files_now() { LC_ALL=C ls -A "$1" | tr '\n' ' '; }
restored() {
  [ "$(flags '#{alternate_on},#{cursor_flag},#{insert_flag},#{wrap_flag},#{scroll_region_upper},#{scroll_region_lower}')" = "0,1,0,1,0,23" ]
}
# About 2 MB of numbered lines: the text lies in all three places.
mkdir -p "$WORK/files"
awk 'BEGIN { for (i = 1; i <= 28000; i++) printf "line %d of the big file, where the quick brown fox jumps.\r\n", i }' \
  >"$WORK/big.txt"

start_shell 80 24
RUN=0
# start_limited LIMIT: the editor on a fresh copy of the file in its own
# directory under `ulimit -v LIMIT`, standard error and its pid kept beside.
start_limited() {
  RUN=$((RUN + 1))
  DIR="$WORK/files/run$RUN"
  mkdir -p "$DIR"
  cp "$WORK/big.txt" "$DIR/big.txt"
  tm send-keys -t e2e "clear; cd '$DIR' && (ulimit -v $1; echo \$BASHPID >'$WORK/pid'; exec '$ZEK' big.txt 2>'$WORK/err'); echo EXIT=\$?" Enter
}
# Until the editor shows its status row (0) or has ended (1).
started() {
  WAIT_SECONDS=20 wait_until "the editor starts or ends" bash -c \
    "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -qE 'Insert ON|EXIT=[0-9]+'"
  ! screen | grep -qE 'EXIT=[0-9]+'
}
ended_with() { screen | grep -q "EXIT=$1"; }
quit_unsaved() {
  tm send-keys -t e2e F8
  wait_for 'Are you sure'
  tm send-keys -t e2e y
  wait_for 'EXIT=[0-9]+' 10
}

# The smallest limit that starts, between one that cannot and one that can.
low=1000
high=200000
start_limited "$high"
started || { echo "the editor does not start even with ${high} KB"; exit 1; }
quit_unsaved
while ((high - low > 50)); do
  mid=$(((low + high) / 2))
  start_limited "$mid"
  if started; then
    quit_unsaved
    high=$mid
  else
    low=$mid
  fi
done
echo "starts with ${high} KB, not with ${low} KB"

# Just too little: a clear message, status 1, nothing left behind. (Far
# below, not even the program's libraries can be loaded; that is the
# shell's message and not this one's.)
# Near the limit found, where the heap has to grow varies from run to run:
# a start that gets by after all is tried again a step lower, a few times.
for ((step = 0; ; step++)); do
  start_limited "$low"
  started || break
  quit_unsaved
  ((step < 5)) || { echo "started with ${low} KB after all"; exit 1; }
  low=$((low - 50))
done
check "too little to start: status 1" ended_with 1
# Which allocation of the start finds the limit depends on where the heap
# has to grow: most give start-up's message, the swap segment its own.
check "too little to start: the message" grep -qxE 'zek: SORRY! Not enough memory( to start)?\.' "$WORK/err"
check "too little to start: no file left behind" [ "$(files_now "$DIR")" = "big.txt " ]
check "too little to start: the terminal restored" restored

# Just enough to start (and a little more, far less than the large blocks
# of a save would take): the edit is saved.
enough=$((high + 100))
start_limited "$enough"
started || { echo "did not start with ${enough} KB"; exit 1; }
tm send-keys -t e2e -l "x"
wait_for '^xline 1 of'
tm send-keys -t e2e S-F10
wait_for 'EXIT=[0-9]+' 20
check "just enough: save and quit ends with 0" ended_with 0
check "just enough: the file holds the edit" \
  cmp -s "$DIR/big.txt" <(printf 'x'; cat "$WORK/big.txt")
check "just enough: the backup holds the file" cmp -s "$DIR/big.BAK" "$WORK/big.txt"
check "just enough: no temporary file left" [ "$(files_now "$DIR")" = "big.BAK big.txt " ]

# Just enough to start, then asked to end: the emergency copy keeps the edit.
start_limited "$enough"
started || { echo "did not start with ${enough} KB"; exit 1; }
tm send-keys -t e2e -l "y"
wait_for '^yline 1 of'
kill -s TERM "$(cat "$WORK/pid")"
wait_for 'EXIT=[0-9]+' 20
check "asked to end: status 143" ended_with 143
check "asked to end: the terminal restored" restored
check "asked to end: the emergency copy holds the edit" \
  cmp -s "$DIR/big.txt.save" <(printf 'y'; cat "$WORK/big.txt")
check "asked to end: the file untouched, no temporary file left" \
  [ "$(files_now "$DIR")" = "big.txt big.txt.save " ]
finish
