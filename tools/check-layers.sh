#!/usr/bin/env bash
# The lower layers never reach up: platform/ includes only platform/,
# console/ only console/ and platform/,
# text/ only text/, console/ and platform/. Run by `make test`.
# Usage: check-layers.sh SRC_DIR
set -u
src=${1:-$(dirname "$0")/../src}
cd "$src" || exit 2

# layer: the include prefixes it may use
declare -A allowed=(
  [platform]="platform/"
  [console]="console/ platform/"
  [text]="text/ console/ platform/"
)
# The terminal session is the program's keyboard: it feeds the console's key
# decoder and is a KeyInput, so it names those two console headers.
exceptions="platform/terminal_session.h:console/key_decoder.h
platform/terminal_session.h:console/key_input.h
platform/terminal_session.cpp:console/key_decoder.h
platform/terminal_session.cpp:console/key_input.h"

status=0
for layer in platform console text; do
  for file in $(find "$layer" -name '*.h' -o -name '*.cpp' | sort); do
    while IFS= read -r included; do
      ok=0
      for prefix in ${allowed[$layer]}; do
        [[ $included == "$prefix"* ]] && ok=1
      done
      grep -qxF "$file:$included" <<<"$exceptions" && ok=1
      if [[ $ok == 0 ]]; then
        echo "$file includes $included, which lies above the $layer layer"
        status=1
      fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  done
done
[[ $status == 0 ]] && echo "layers: platform, console and text include nothing from above"
exit $status
