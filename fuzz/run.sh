#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for a bounded time. A crash, a sanitizer report, a leak or an input that
# runs too long is a finding: its input is kept under the build folder and the script fails.
#
#   fuzz/run.sh [seconds per target] [target ...]
#
# Seconds default to 60; targets default to all: format_text field_reader free_form
# input_stage. The committed seeds (fuzz/corpus/<target>) and earlier findings
# (fuzz/regressions/<target>) are run first; new inputs the fuzzer finds go to a scratch
# folder and are not kept. LODSCAN_FUZZ_BUILD sets the build folder (default build-fuzz).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
if [ $# -gt 0 ]; then shift; fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(format_text field_reader free_form input_stage); fi
build=${LODSCAN_FUZZ_BUILD:-$root/build-fuzz}

CXX=${CXX:-clang++} cmake -S "$root" -B "$build" -DLODSCAN_FUZZ=ON -DLODSCAN_TESTS=OFF > /dev/null
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}" > /dev/null

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=()
for target in "${targets[@]}"; do
  findings="$build/findings/$target"
  mkdir -p "$findings" "$scratch/$target"
  corpora=("$scratch/$target" "$root/fuzz/corpus/$target")
  if [ -d "$root/fuzz/regressions/$target" ]; then corpora+=("$root/fuzz/regressions/$target"); fi
  log="$build/findings/$target.log"
  # -close_fd_mask=3: the program's own console lines and error reports are not shown;
  # the fuzzer's and the sanitizers' reports still are (in the log).
  if "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -close_fd_mask=3 \
      -dict="$root/fuzz/format_notation.dict" -artifact_prefix="$findings/" -print_final_stats=1 \
      "${corpora[@]}" > "$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "$target: ${runs:-?} inputs in ${seconds} s, no finding"
  else
    failed+=("$target")
    echo "$target: FINDING (log: $log, input in $findings/)"
    tail -n 40 "$log"
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]}"
  exit 1
fi
