# Shared pieces of the end-to-end tests: the real program in a real terminal
# emulator (tmux), driven with send-keys and read with capture-pane.
set -euo pipefail

ZEK=$(realpath "$1")
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }
WORK=$(mktemp -d)
SOCKET="$WORK/tmux.socket"
FAILURES=0

cleanup() {
  tmux -S "$SOCKET" kill-server 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

tm() { tmux -S "$SOCKET" "$@"; }

# start_shell COLS ROWS: a plain shell in a fresh pane, in the work directory.
start_shell() {
  mkdir -p "$WORK/files"
  tm -f /dev/null new-session -d -x "$1" -y "$2" -s e2e \
    "cd '$WORK/files' && env -i HOME='$WORK' HISTFILE=/dev/null PATH='$PATH' TERM=\"\$TERM\" LANG=C.UTF-8 PS1='$ ' bash --norc --noprofile -i"
  tm set-option -g escape-time 10 >/dev/null
  wait_for '\$'
}

screen() { tm capture-pane -p -t e2e; }
row() { screen | sed -n "${1}p"; }

# wait_for PATTERN [SECONDS]: until the pane shows PATTERN (grep -E).
wait_for() {
  local deadline=$((SECONDS + ${2:-10}))
  while ! screen | grep -qE -- "$1"; do
    if ((SECONDS >= deadline)); then
      echo "timed out waiting for: $1"
      screen | sed 's/^/  | /'
      exit 1
    fi
    sleep 0.1
  done
}

# wait_until DESCRIPTION COMMAND...: until COMMAND succeeds; after 10 seconds
# (WAIT_SECONDS to change it) the test fails, showing the pane. A wait that
# ran out has checked nothing, so it never passes.
wait_until() {
  local what=$1
  shift
  local deadline=$((SECONDS + ${WAIT_SECONDS:-10}))
  until "$@"; do
    if ((SECONDS >= deadline)); then
      echo "timed out waiting until: $what"
      screen | sed 's/^/  | /'
      exit 1
    fi
    sleep 0.1
  done
}

# file_holds FILE PATTERN: FILE exists and has a line matching PATTERN (grep -E).
file_holds() { [ -f "$1" ] && grep -qE -- "$2" "$1"; }

check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; FAILURES=$((FAILURES + 1)); fi
}

flags() { tm display-message -p -t e2e "$1"; }

finish() {
  if ((FAILURES > 0)); then
    echo "$FAILURES check(s) failed"
    screen | sed 's/^/  | /'
    exit 1
  fi
  echo "all checks passed"
}
