#!/usr/bin/env bash
# Starts that cannot work end at once with a message and status 1, and leave
# nothing behind; --help and --version answer and exit 0.
source "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/files"
cd "$WORK/files"

out=$("$ZEK" notes.txt < /dev/null 2>&1 >/dev/null) && status=0 || status=$?
check "not a terminal: status 1" [ "$status" = 1 ]
check "not a terminal: message" bash -c "[[ '$out' == *'standard input is not a terminal'* ]]"

out=$("$ZEK" --help) && status=0 || status=$?
check "--help exits 0" [ "$status" = 0 ]
check "--help prints usage" bash -c "[[ '$out' == Usage:* ]]"
out=$("$ZEK" --version) && status=0 || status=$?
check "--version exits 0" [ "$status" = 0 ]
check "--version prints the version" bash -c "[[ '$out' == 'zek 2.0.0' ]]"
out=$("$ZEK" --frobnicate 2>&1) && status=0 || status=$?
check "unknown option: status 1" [ "$status" = 1 ]

start_shell 60 20
tm send-keys -t e2e "'$ZEK' notes.txt; echo EXIT=\$?" Enter
wait_for 'EXIT=[0-9]+'
check "small terminal: status 1" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'EXIT=1'"
check "small terminal: message" bash -c "tmux -S '$SOCKET' capture-pane -p -t e2e | grep -q 'at least 80x24'"
check "nothing created on disk" [ -z "$(ls -A "$WORK/files")" ]
finish
