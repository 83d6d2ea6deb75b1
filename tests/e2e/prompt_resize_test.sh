#!/usr/bin/env bash
# A resize while the search string is being typed: the screen is drawn at
# the new size with the prompt and the typed part on the new last row; the
# rest of the string typed there finds the line and puts it on the middle
# row of the new screen.
source "$(dirname "$0")/lib.sh"

row_is() { [ "$(row "$1" | sed 's/ *$//')" = "$2" ]; }
row_has() { row "$1" | grep -q -- "$2"; }
last_row_is_rule() { row "$1" | grep -q '^─*$'; }

start_shell 80 24
for n in $(seq 1 300); do echo "line $n"; done > "$WORK/files/lines.txt"
tm send-keys -t e2e "clear; '$ZEK' lines.txt; echo EXIT=\$?" Enter
wait_for 'Insert ON'

tm send-keys -t e2e Home
wait_until "the search prompt on row 24" row_has 24 'Find what?'
tm send-keys -t e2e -l "line 2"
wait_until "the typed part on row 24" row_has 24 'Find what?  line 2'
typed_x="$(flags '#{cursor_x}')"
check "80x24: the cursor after the typed part" [ "$(flags '#{cursor_y}')" = "23" ]

tm resize-window -t e2e -x 120 -y 40
wait_until "the prompt and the typed part on row 40" row_has 40 'Find what?  line 2'
check "120x40: the rule on row 39" last_row_is_rule 39
check "120x40: the text on 38 rows" row_is 38 "line 38"
check "120x40: nothing left on row 24" row_is 24 "line 24"
check "120x40: the cursor in the prompt" [ "$(flags '#{cursor_y} #{cursor_x}')" = "39 $typed_x" ]

tm send-keys -t e2e -l "50"
tm send-keys -t e2e Enter
# Found: line 250 on the middle row (20 of 38), the status back.
wait_until "line 250 on the middle row" row_is 20 "line 250"
check "120x40: line 231 on row 1" row_is 1 "line 231"
check "120x40: line 268 on row 38" row_is 38 "line 268"
check "120x40: the status row again" row_has 40 'Insert ON'
check "120x40: the cursor on the found line" [ "$(flags '#{cursor_y}')" = "19" ]

tm send-keys -t e2e F8  # CANCEL: asks first
wait_until "the question on row 40" row_has 40 'Are you sure'
tm send-keys -t e2e -l "y"
wait_for 'EXIT=0'
finish
