#!/usr/bin/env bash
# Installs what the build needs, when it is missing: a C++ compiler and CMake,
# all that `make run` and `make install` use. Uses apt-get when it can.
# With the argument "test": GoogleTest, tmux and pgrep (for the end-to-end
# tests) and man with groff (to render the manual page) as well.
# With the argument "fuzz": CMake, clang and its libFuzzer runtime instead, for `make fuzz`.
set -u

# Installs the packages named, or says what to install and fails.
install() {
  echo "Installing missing build tools: $*"
  if ! command -v apt-get >/dev/null 2>&1; then
    echo "apt-get is not available; please install: $*" >&2
    exit 1
  fi
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
      echo "Not root and no sudo; please install: $*" >&2
      exit 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq && $sudo apt-get install -y -qq "$@" >/dev/null || {
    echo "Could not install: $*" >&2
    exit 1
  }
}

# Whether clang++ links a fuzz target: the libFuzzer runtime comes in a
# package of its own on newer Debian and Ubuntu releases.
links_fuzz_target() {
  local dir
  dir=$(mktemp -d) || return 1
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
    >"$dir/target.cpp"
  clang++ -fsanitize=fuzzer "$dir/target.cpp" -o "$dir/target" >/dev/null 2>&1
  local result=$?
  rm -rf "$dir"
  return $result
}

if [ "${1:-}" = fuzz ]; then
  command -v cmake >/dev/null 2>&1 || install cmake
  command -v clang++ >/dev/null 2>&1 || install clang
  if ! links_fuzz_target; then
    major=$(clang++ -dumpversion | cut -d. -f1)
    install "libclang-rt-$major-dev"
    links_fuzz_target || { echo "clang++ cannot link a libFuzzer target" >&2; exit 1; }
  fi
  exit 0
fi

missing=()
command -v g++ >/dev/null 2>&1 || missing+=(g++)
command -v cmake >/dev/null 2>&1 || missing+=(cmake)
if [ "${1:-}" = test ]; then
  command -v tmux >/dev/null 2>&1 || missing+=(tmux)
  command -v pgrep >/dev/null 2>&1 || missing+=(procps)
  command -v man >/dev/null 2>&1 || missing+=(man-db)
  command -v groff >/dev/null 2>&1 || missing+=(groff-base)
  [ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
  [ -f /usr/include/gmock/gmock.h ] || missing+=(libgmock-dev)
fi
[ ${#missing[@]} -eq 0 ] && exit 0
install "${missing[@]}"
