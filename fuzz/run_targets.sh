#!/usr/bin/env bash
# Runs every fuzz target at once for the given number of seconds, each from
# its seeds (fuzz/corpus/<target>, never written) and what earlier runs kept
# (<build>/corpus/<target>). Fails when a target finds a fault; the input that
# shows it is left in <build>/findings/. ZEK_FUZZ_TARGETS="columns ..." runs
# only those named.
set -u
build=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
targets=(${ZEK_FUZZ_TARGETS:-key_decoder terminal load_file columns store_escapes})
# The loader's inputs are files: longer ones are worth trying. The column and
# escape laws are checked at every offset of a line, which costs the square
# of its length: lines of a few hundred bytes already hold every case.
declare -A max_len=([key_decoder]=4096 [terminal]=4096 [load_file]=16384 [columns]=512
  [store_escapes]=1024)

mkdir -p "$build/findings"
pids=()
for target in "${targets[@]}"; do
  mkdir -p "$build/corpus/$target"
  "$build/fuzz_$target" "$build/corpus/$target" "$here/corpus/$target" \
    -max_total_time="$seconds" -timeout=30 -max_len="${max_len[$target]}" \
    -artifact_prefix="$build/findings/$target-" -print_final_stats=1 \
    >"$build/$target.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  log="$build/$target.log"
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    echo "fuzz_$target: no finding in $seconds s, ${runs:-?} executions"
  else
    echo "fuzz_$target: FAILED (log $log, inputs in $build/findings/)"
    tail -n 40 "$log"
    status=1
  fi
done
exit $status
