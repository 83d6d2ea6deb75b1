#!/usr/bin/env bash
# Installs what the build and the tests need, when it is missing: a C++ compiler,
# CMake, GoogleTest, and tmux and pgrep (for the end-to-end tests). Uses apt-get when it can.
set -u
missing=()
command -v g++ >/dev/null 2>&1 || missing+=(g++)
command -v cmake >/dev/null 2>&1 || missing+=(cmake)
command -v tmux >/dev/null 2>&1 || missing+=(tmux)
command -v pgrep >/dev/null 2>&1 || missing+=(procps)
[ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
[ -f /usr/include/gmock/gmock.h ] || missing+=(libgmock-dev)
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing build tools: ${missing[*]}"
if ! command -v apt-get >/dev/null 2>&1; then
  echo "apt-get is not available; please install: ${missing[*]}" >&2
  exit 1
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
    echo "Not root and no sudo; please install: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq && $sudo apt-get install -y -qq "${missing[@]}" >/dev/null || {
  echo "Could not install: ${missing[*]}" >&2
  exit 1
}
