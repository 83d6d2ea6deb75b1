#!/usr/bin/env bash
# Files of many scripts and byte values through the real editor, one row of
# the table each: the file opens with no warning, its first row shows the
# text as itself (cell for cell as tmux draws it), RIGHT steps over whole
# characters to the expected screen column (the editor's status row and
# tmux's cursor agree), one "X" is typed there, and the saved file differs
# from the original by exactly that byte.
source "$(dirname "$0")/lib.sh"

start_shell 100 24
cd "$WORK/files"

# NAME | FILE NAME | LINE BEFORE X | REST OF THE FILE | RIGHTS | COLUMN | ROW 1 SHOWN
# The bytes are printf %b formats; ROW 1 SHOWN is what capture-pane gives:
# a byte of no character, and an 8-bit byte that DEC Multinational leaves
# empty, as U+FFFD; NUL as the symbol of the controls; an 8-bit text in DEC
# Multinational (KOI8-R's D7h is its OE ligature); a character of four
# columns, wider than a cell (two leading jamo, an emoji with a skin tone),
# as a U+FFFD in each column, which tmux puts where the editor counts them.
CASES=(
  "russian|ru.txt|Привет|, мир\nвторая строка\n|6|7|Привет, мир"
  "greek|el.txt|Καλη|μέρα κόσμε\n|4|5|Καλημέρα κόσμε"
  "arabic|ar.txt|مرح|با بالعالم\n|3|4|مرحبا بالعالم"
  "hebrew|he.txt|של|ום עולם\n|2|3|שלום עולם"
  "devanagari|hi.txt|नम|स्ते दुनिया\n|2|3|नमस्ते दुनिया"
  "thai|th.txt|สวั|สดีชาวโลก\n|2|3|สวัสดีชาวโลก"
  "chinese|zh.po|你好|，世界\nmsgid \"x\"\n|2|5|你好，世界"
  "japanese|ja.txt|こんにち|は世界\n|4|9|こんにちは世界"
  "korean|ko.txt|안녕|하세요\n|2|5|안녕하세요"
  "emoji|emoji.txt|a😀b👨‍👩‍👧|c🇩🇪d\n|4|7|a😀b👨‍👩‍👧c🇩🇪d"
  "combining|comb.txt|cafe\u0301|s et the\u0301\n|4|5|cafe\u0301s et the\u0301"
  "invalid|bad.txt|ж\xffa|b\xc3(c\n|3|4|ж\uFFFDab\uFFFD(c"
  "windows-1252|cp1252.txt|caf\xe9 |wait\x85 done\n|5|6|café wait\uFFFD done"
  "koi8-r|koi8.txt|\xf0\xd2\xc9|\xd7\xc5\xd4 \xff\n|3|4|\uFFFDÒÉŒÅÔ \uFFFD"
  "nul|nul.bin|a\x00|bc\x00\n|2|3|a▒bc▒"
  "makefile|Makefile|all:| main.o\n\tcc -o all main.o\n|4|5|all: main.o"
  "wider than a cell|wide.txt|\u1100\u1100|x\U0001F44D\U0001F3FDy\n|1|5|\uFFFD\uFFFD\uFFFD\uFFFDx\uFFFD\uFFFD\uFFFD\uFFFDy"
)

for entry in "${CASES[@]}"; do
  IFS='|' read -r name file before rest rights column shown <<<"$entry"
  printf '%b%b' "$before" "$rest" >"$file"
  printf '%bX%b' "$before" "$rest" >"$file.expected"
  shown=$(printf '%b' "$shown")

  tm send-keys -t e2e "clear; '$ZEK' '$file'; echo EXIT=\$?" Enter
  wait_for 'Insert ON|WARNING:'
  check "$name: opens with no warning" bash -c "! tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'WARNING:'"
  check "$name: the first row shows the text" [ "$(row 1)" = "$shown" ]

  for ((i = 0; i < rights; i++)); do tm send-keys -t e2e Right; done
  wait_for "Line: 1 +Column: $column "
  check "$name: tmux's cursor stands in the same column" [ "$(flags '#{cursor_x}')" = "$((column - 1))" ]

  tm send-keys -t e2e -l X
  wait_for "Line: 1 +Column: $((column + 1)) "
  tm send-keys -t e2e S-F10
  wait_for 'EXIT=[0-9]+'
  check "$name: saving ends with status 0" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=0'"
  check "$name: the file differs by the typed X alone" cmp "$file" "$file.expected"
done
finish
