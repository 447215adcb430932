#!/usr/bin/env bash
# Installs the build into a temporary prefix and builds the consumer program
# against it as users do: with CMake's find_package and with pkg-config and a
# plain compiler command. Each build runs against the simulated meter over
# GPIB and must print its identification and the reading of its test object.
# The installed tool runs from the prefix too. A private prefix is found
# through LD_LIBRARY_PATH: nothing installed carries a run path.
# Usage: check_consumers.sh BUILD_DIR SOURCE_DIR C_COMPILER [C_FLAGS]
set -euo pipefail
build_dir=$1
source_dir=$2
cc=$3
cflags=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build_dir" --prefix "$prefix" >/dev/null
libdir=$(ls -d "$prefix"/lib* | head -1)
sim_gpib=$libdir/libtovrin_simgpib.so
consumer_dir=$source_dir/tests/install/consumer
# The simulated meter's identification, and its test object's default
# resistance read at high resolution.
expected=$'TOVRIN,SIMULATED METER,0,1.0\n1.234567E-03 OHM'

check_program() {
  local how=$1 program=$2 output
  if ! readelf -d "$program" | grep -q 'NEEDED.*\[libtovrin\.so\.1\]'; then
    echo "$how: the consumer does not load libtovrin.so.1 by its SONAME"; exit 1
  fi
  if ! output=$(LD_LIBRARY_PATH=$libdir "$program" "$sim_gpib" 2>&1); then
    echo "$how: the consumer failed:"; echo "$output"; exit 1
  fi
  if [ "$output" != "$expected" ]; then
    echo "$how: the consumer printed"; echo "$output"; echo "expected"; echo "$expected"; exit 1
  fi
  echo "$how: consumer OK"
}

# CMake: find_package(tovrin 1.0 CONFIG) from the prefix, nothing else.
cmake -S "$consumer_dir" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_FLAGS="$cflags" >"$work/cmake.log" 2>&1 ||
  { cat "$work/cmake.log"; exit 1; }
found=$(sed -n 's/^tovrin_DIR:PATH=//p' "$work/cmake/CMakeCache.txt")
if [ "$found" != "$libdir/cmake/tovrin" ]; then
  echo "find_package took the package from '$found', not from the prefix"; exit 1
fi
cmake --build "$work/cmake" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
check_program "find_package" "$work/cmake/tovrin_consumer"

# pkg-config: the prefix's tovrin.pc only.
export PKG_CONFIG_PATH=$libdir/pkgconfig
version=$(pkg-config --modversion tovrin)
[ -n "$version" ] || { echo "pkg-config finds no tovrin"; exit 1; }
# shellcheck disable=SC2046,SC2086  # the flags are words
"$cc" -std=c99 -Wall -Wextra -pedantic -Werror $cflags $(pkg-config --cflags tovrin) \
      "$consumer_dir/consumer.c" -o "$work/pkg-config-consumer" $(pkg-config --libs tovrin)
check_program "pkg-config $version" "$work/pkg-config-consumer"

# The installed tool: libtovrin.so.1 from LD_LIBRARY_PATH, the simulated
# meter from the lib folder beside its bin.
if [ -x "$prefix/bin/tovrin" ]; then
  identity=$(LD_LIBRARY_PATH=$libdir "$prefix/bin/tovrin" --sim idn)
  [ "$identity" = "TOVRIN,SIMULATED METER,0,1.0" ] ||
    { echo "installed tovrin --sim idn printed '$identity'"; exit 1; }
  echo "installed tool OK"
fi
