#!/usr/bin/env bash
# Installs what is missing, builds tovrin and runs every test twice: once as
# built, once under AddressSanitizer and UndefinedBehaviorSanitizer; then
# cross-builds tovrin.dll for x64 and x86 and runs the Windows tests under Wine;
# then builds the Debian packages and the Windows zips and checks them;
# last the fuzz targets, a minute each.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DTOVRIN_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 300
}

echo "== build and test =="
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer =="
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DTOVRIN_SANITIZE=ON
echo "== calls from two threads under ThreadSanitizer =="
cmake -S . -B build-tsan -DTOVRIN_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVRIN_TSAN=ON >/dev/null
cmake --build build-tsan -j "$jobs" --target tovrin_e2e_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  build-tsan/bin/tovrin_e2e_tests --gtest_filter='*Threads.*:ErrorDetail.*'
echo "== tovrin.dll for x64 and x86: cross build and tests under Wine =="
bash scripts/test-windows.sh
echo "== Debian packages and Windows zips: build and check =="
bash scripts/test-packages.sh
echo "== fuzz targets under AddressSanitizer and UndefinedBehaviorSanitizer (libFuzzer) =="
bash scripts/test-fuzz.sh
