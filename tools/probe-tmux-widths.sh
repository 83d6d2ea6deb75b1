#!/usr/bin/env bash
# Prints one sample of each class of character into tmux under a UTF-8
# locale and compares the cursor column tmux reaches with the width the
# column module gives (the third field). Run it after regenerating the width
# table; docs/file-forms.md lists the disagreements that are kept (marked
# "kept" here). Needs tmux and python3; uses a tmux server of its own.
# Usage: probe-tmux-widths.sh
set -u
export LANG=C.UTF-8 LC_ALL=C.UTF-8
socket="zek-widths-$$"
tmuxs() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tmuxs kill-server 2>/dev/null' EXIT

# name, code points, width here, width in tmux 3.3a where it differs
samples="
ascii 41 1
cjk 4E2D 2
hangul_syllable AC00 2
fullwidth_a FF21 2
emoji 1F600 2
text_emoji 263A 1
text_emoji_vs16 263A+FE0F 1
e_acute 65+301 1
devanagari_ki 915+93F 2
devanagari_ksha 915+94D+937 2
thai_sara_am E01+E33 2
thai_tone_mark E01+E48 1
zwj_family 1F468+200D+1F469+200D+1F467 2
flag 1F1EB+1F1F7 2
lone_regional 1F1EB 1
three_regionals 1F1EB+1F1F7+1F1EB 3
zwsp 41+200B 1
zwnj 41+200C 1
vs15 41+FE0E 1
jamo_lvt 1100+1161+11A8 2
jamo_l_l 1100+1100 4
soft_hyphen 41+AD 2
enclosing_mark 41+20DD 1
skin_tone 1F44D+1F3FD 4
arabic_number_sign 600+661 2
tag_flag 1F3F4+E0067+E0062+E0065+E006E+E0067+E007F 2
hexagram 4DC0 2
lone_vowel_jamo 41+1161 2 1 kept
unassigned 378 1 0 kept
cjk_zwj_cjk 4E2D+200D+4E2D 4 2 kept
"

tmuxs new-session -d -x 120 -y 5 "bash --norc --noprofile" || exit 1
sleep 0.5
status=0
while read -r name points width drawn note; do
  [ -z "$name" ] && continue
  text=$(python3 -c 'import sys; print("".join(chr(int(h, 16)) for h in sys.argv[1].split("+")), end="")' "$points")
  tmuxs send-keys -t 0 "clear; printf '%s' '$text'; sleep 5" Enter
  sleep 0.3
  x=$(tmuxs display -p -t 0 '#{cursor_x}')
  tmuxs send-keys -t 0 C-c
  sleep 0.1
  expected=${drawn:-$width}
  if [ "$x" = "$expected" ]; then
    echo "ok   $name: $x${note:+ ($note: the module says $width)}"
  else
    echo "DIFF $name: tmux $x, expected $expected"
    status=1
  fi
done <<<"$samples"
exit $status
