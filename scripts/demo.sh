#!/usr/bin/env bash
# Installs what is missing, builds tovrin and runs a measurement session
# against the simulated meter.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh >/dev/null
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" >/dev/null
exec build/bin/tovrin demo "$@"
