#!/usr/bin/env bash
# A folder of src/ includes only its own level and the levels below it. The
# allow-list names today's exceptions; it may only shrink: an upward include
# not on it fails, and so does a row that no longer occurs. Run by `make test`.
# Usage: check-layers.sh SRC_DIR
set -u
src=${1:-$(dirname "$0")/../src}
cd "$src" || exit 2

# The order of the layers, lowest first (folder -> level). The files at the
# top of src/ (main.cpp) belong to the app.
declare -A level=(
  [platform]=0
  [console]=1
  [text]=2
  [display]=3 [edit]=3
  [files]=4 [search]=4 [blocks]=4 [macros]=4 [print]=4 [shell]=4 [help]=4 [options]=4
  [app]=5 [.]=5
)

# file:included  reason (one line each)
allowed="
platform/terminal_session.h:console/key_decoder.h  the terminal session is the keyboard: it feeds the key decoder
platform/terminal_session.h:console/key_input.h  the terminal session is the keyboard: it is a KeyInput
"
allowed_pairs=$(awk 'NF {print $1}' <<<"$allowed")

status=0
seen=""
for file in $(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort); do
  folder=$(dirname "$file")
  folder=${folder%%/*}
  if [[ -z ${level[$folder]+x} ]]; then
    echo "$folder/ has no level: add it to the table at the top of $0"
    status=1
    continue
  fi
  while IFS= read -r included; do
    target=${included%%/*}
    [[ $included == */* && -n ${level[$target]+x} ]] || continue
    ((level[$target] > level[$folder])) || continue
    if grep -qxF "$file:$included" <<<"$allowed_pairs"; then
      seen+="$file:$included"$'\n'
    else
      echo "$file includes $included, which lies above the $folder layer"
      status=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done

while IFS= read -r pair; do
  [[ -n $pair ]] || continue
  if ! grep -qxF "$pair" <<<"$seen"; then
    echo "$pair is allowed but no longer occurs: remove its row from $0"
    status=1
  fi
done <<<"$allowed_pairs"

[[ $status == 0 ]] && echo "layers: no folder includes one above it beyond the allowed rows"
exit $status
