#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz) with clang under AddressSanitizer
# and UndefinedBehaviorSanitizer in build-fuzz, and runs each for
# FUZZ_SECONDS (60 unless set) from a copy of its committed seed corpus.
# Fails when a build fails or a target finds a crash, an overrun, a leak or
# a hang; the reproducer is kept under build-fuzz/findings/<target>/.
#
#   FUZZ_SECONDS=3600 bash scripts/test-fuzz.sh   # a longer run
#   FUZZ_SEED=0 ...                                # a random seed (default 1)
#   FUZZ_TARGETS="fuzz_serial_blocks" ...          # only some targets
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
seed=${FUZZ_SEED:-1}
targets=${FUZZ_TARGETS:-"fuzz_gpib_answers fuzz_serial_blocks fuzz_exported_args"}
build=build-fuzz
jobs=4

if ! command -v clang++ >/dev/null; then
  echo "clang++ is missing; bash scripts/install-deps.sh installs it" >&2
  exit 1
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -DTOVRIN_FUZZ=ON -DTOVRIN_WERROR=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=()
for target in $targets; do
  # The run adds to a copy; the committed corpus stays as it is.
  corpus=$work/$target
  mkdir -p "$corpus"
  cp tests/fuzz/corpus/"$target"/* "$corpus"/
  findings=$build/findings/$target
  rm -rf "$findings"
  mkdir -p "$findings"
  dict=()
  if [ -f tests/fuzz/dict/"$target".dict ]; then dict=(-dict=tests/fuzz/dict/"$target".dict); fi
  log=$findings/fuzz.log

  echo "-- $target: ${seconds} s (seed $seed)"
  status=0
  "$build"/bin/"$target" "$corpus" "${dict[@]}" -max_total_time="$seconds" -seed="$seed" \
    -max_len=4096 -timeout=25 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$findings"/ >"$log" 2>&1 || status=$?
  grep -E '^#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|stat::average_exec_per_sec' "$log" || true

  reproducers=$(find "$findings" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
    -o -name 'oom-*' \) | sort)
  if [ "$status" -ne 0 ] || [ -n "$reproducers" ]; then
    failed+=("$target")
    echo "FUZZ FAILURE in $target (exit $status); the end of its log:"
    tail -n 60 "$log"
    for file in $reproducers; do
      echo "reproducer $file:"
      od -An -tx1 -v "$file" | head -n 20
      echo "replay: TOVRIN_FUZZ_TRACE=1 $build/bin/$target $file"
    done
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing failed: ${failed[*]}"
  exit 1
fi
echo "fuzzing passed: $targets"
