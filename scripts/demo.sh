#!/usr/bin/env bash
# Installs what is missing, builds tovrin and runs a measurement session
# against the simulated meter. Each step says what it does on stderr; on a
# terminal the build shows how far it has got.
set -euo pipefail
cd "$(dirname "$0")/.."

step() { printf '==> %s\n' "$*" >&2; }

step "checking the packages the build needs (installs what is missing)"
bash scripts/install-deps.sh >&2
step "configuring the build in build/"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
step "building (a minute or two the first time)"
if [ -t 2 ]; then
  # cmake's own progress, one line redrawn; the compiler's messages still
  # reach stderr.
  cmake --build build -j "$(nproc)" | while IFS= read -r line; do
    if [[ $line =~ ^\[\ *([0-9]+)%\] ]]; then printf '\r    %3s %%' "${BASH_REMATCH[1]}" >&2; fi
  done
  printf '\r    built\n' >&2
else
  cmake --build build -j "$(nproc)" >/dev/null
fi
# In build/: the demo's files (demo_cooling_curve.csv and .svg) land there,
# not in the work tree.
step "running build/bin/tovrin demo in build/ (its files are written there)"
cd build
exec bin/tovrin demo "$@"
