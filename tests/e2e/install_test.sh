#!/usr/bin/env bash
# Installing: the build's install rules put the program and its manual page
# under PREFIX below DESTDIR, the page renders cleanly and names every
# setting the program reads, and `make uninstall` takes both away. And the
# setting that matters to tools which run the editor on a file of theirs:
# ZEKBAK=N saves a commit message or a crontab without leaving a backup.
source "$(dirname "$0")/lib.sh"

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(dirname "$ZEK")

# --- Saving with and without backups, as a tool that hands over a file does.
start_shell 80 24
# Each row: the ZEKBAK value (- for unset), the file's directory and name,
# and whether a backup is kept.
rows=(
  "N .git COMMIT_EDITMSG no"
  "n crontab.Xq3 crontab no"
  "- kept notes.txt yes"
  "Y kept2 notes.txt yes"
)
for entry in "${rows[@]}"; do
  read -r value dir name keeps <<<"$entry"
  mkdir -p "$WORK/files/$dir"
  printf 'old line\n' >"$WORK/files/$dir/$name"
  setting=""
  [ "$value" = - ] || setting="ZEKBAK=$value"
  backup=$(printf '%s' "$name" | sed -E 's/^([^.]+)(\..*)?$/\1/').BAK
  tm send-keys -t e2e "clear; $setting '$ZEK' '$dir/$name'; echo EXIT=\$?" Enter
  wait_for 'Insert ON'
  tm send-keys -t e2e -l "new "
  tm send-keys -t e2e S-F10
  wait_for 'EXIT=[0-9]+'
  check "$entry: saved" [ "$(head -n 1 "$WORK/files/$dir/$name")" = "new old line" ]
  check "$entry: ended with status 0" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=0'"
  if [ "$keeps" = yes ]; then
    check "$entry: backup kept" [ "$(cat "$WORK/files/$dir/$backup")" = "old line" ]
  else
    check "$entry: no backup" [ ! -e "$WORK/files/$dir/$backup" ]
    check "$entry: only the file is left" [ "$(ls -A "$WORK/files/$dir")" = "$name" ]
  fi
done

# An older backup is left as it was when backups are off.
mkdir -p "$WORK/files/.git2"
printf 'msg\n' >"$WORK/files/.git2/COMMIT_EDITMSG"
printf 'an older backup\n' >"$WORK/files/.git2/COMMIT_EDITMSG.BAK"
tm send-keys -t e2e "clear; ZEKBAK=N '$ZEK' .git2/COMMIT_EDITMSG; echo EXIT=\$?" Enter
wait_for 'Insert ON'
tm send-keys -t e2e -l "x"
tm send-keys -t e2e S-F10
wait_for 'EXIT=[0-9]+'
check "older backup untouched" [ "$(cat "$WORK/files/.git2/COMMIT_EDITMSG.BAK")" = "an older backup" ]
check "message saved" [ "$(cat "$WORK/files/.git2/COMMIT_EDITMSG")" = "xmsg" ]

# --- Install and uninstall, through the build directory's own install rules.
STAGE="$WORK/stage"
DESTDIR="$STAGE" cmake --install "$BUILD" --prefix /usr >"$WORK/install.log" 2>&1 ||
  { cat "$WORK/install.log"; check "cmake --install succeeded" false; }
BIN="$STAGE/usr/bin/zek"
PAGE="$STAGE/usr/share/man/man1/zek.1"
check "program installed" [ -x "$BIN" ]
check "manual page installed" [ -f "$PAGE" ]
check "installed program runs" [ "$("$BIN" --version)" = "$("$ZEK" --version)" ]
check "the page is the one kept with the sources" cmp -s "$PAGE" "$ROOT/docs/zek.1"

warnings=$(MANWIDTH=80 man -l "$PAGE" 2>&1 >/dev/null)
check "man renders the page without warnings" [ -z "$warnings" ]
[ -z "$warnings" ] || echo "$warnings"
warnings=$(groff -man -Tutf8 -ww -z "$PAGE" 2>&1)
check "groff finds nothing to warn about" [ -z "$warnings" ]
[ -z "$warnings" ] || echo "$warnings"

rendered=$(MANWIDTH=80 man -l "$PAGE" 2>/dev/null)
for section in NAME SYNOPSIS DESCRIPTION KEYS ENVIRONMENT FILES "EXIT STATUS"; do
  check "page has $section" grep -qx "$section" <<<"$rendered"
done
# Every setting the program reads is described, so a new one cannot be
# forgotten here.
for setting in $(grep -rhoE '"ZEK[A-Z]{3}"' "$ROOT/src" | tr -d '"' | sort -u); do
  check "page describes $setting" grep -qE "^ {7}$setting( |$)" <<<"$rendered"
done
for file in 'ZEK.\$\$1' MACROS.ZEK BUFFER1.ZEK NAME.BAK NAME.save; do
  check "page lists $file" grep -qE "^ {7}$file" <<<"$rendered"
done

make -s -C "$ROOT" uninstall DESTDIR="$STAGE" PREFIX=/usr >/dev/null
check "uninstall leaves no file" [ -z "$(find "$STAGE" ! -type d)" ]

finish
