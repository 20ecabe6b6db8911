#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build side by side for a bounded time.
# usage: run-fuzzers.sh BUILD_DIR SECONDS
# New inputs collect in BUILD_DIR/fuzz-corpus/<target>, next to the seeds in
# tests/fuzz/corpus/<target>; a crash leaves its input in BUILD_DIR/fuzz-artifacts
# and its report in BUILD_DIR/fuzz-logs/<target>.log.
set -uo pipefail
build="$1"
seconds="$2"
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
targets=(assignments_reader midi_events dispatcher smf_check)
mkdir -p "$build/fuzz-artifacts" "$build/fuzz-logs"
export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$source_dir/tests/fuzz/lsan.supp:print_suppressions=0"

declare -A pid
for name in "${targets[@]}"; do
  mkdir -p "$build/fuzz-corpus/$name"
  "$build/tests/fuzz/${name}_fuzz" "$build/fuzz-corpus/$name" "$source_dir/tests/fuzz/corpus/$name" \
    -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-artifacts/$name-" > "$build/fuzz-logs/$name.log" 2>&1 &
  pid[$name]=$!
done

passed=0
failed=0
for name in "${targets[@]}"; do
  if wait "${pid[$name]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/fuzz-logs/$name.log")
    echo "fuzz ${name}: ${runs:-?} inputs in ${seconds} s, no fault"
    passed=$((passed + 1))
  else
    echo "fuzz ${name}: FAULT, report in $build/fuzz-logs/$name.log:"
    grep -E "ERROR|runtime error|SUMMARY|Test unit written" "$build/fuzz-logs/$name.log" | head -5 | sed 's/^/    /'
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
