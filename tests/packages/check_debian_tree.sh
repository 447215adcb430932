#!/usr/bin/env bash
# check_debian_tree.sh PACKAGE_DIR SOURCE_DIR C_COMPILER: unpacks every
# Debian package into one fresh folder (dpkg -x, nothing installed on the
# machine) and uses it as a user of the installed packages would, with only
# LD_LIBRARY_PATH pointing at it: the tool from /usr/bin finds the simulated
# meter beside the driver in /usr/lib/<multiarch>; the Python package from
# /usr/lib/python3/dist-packages loads that driver and measures on both of
# the simulated meter's buses; and the consumer program builds against the
# -dev package with find_package and with pkg-config and runs against the
# simulated meter.
set -euo pipefail
dir=$1
source_dir=$2
cc=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libdir=$root/usr/lib/$multiarch

for deb in "$dir"/*.deb; do dpkg -x "$deb" "$root"; done

# The driver lies in the loader's own folder: no file of the packages
# carries a run path (the programs of an install elsewhere carry one
# relative to themselves, tests/install/check_install.sh).
while IFS= read -r -d '' file; do
  readelf -h "$file" >/dev/null 2>&1 || continue
  run_path=$(readelf -d "$file" | sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]/\2/p')
  [ -z "$run_path" ] || { echo "${file#"$root"/} carries a run path: $run_path"; exit 1; }
done < <(find "$root" -type f -print0)
echo "unpacked Debian packages: no run path"
export LD_LIBRARY_PATH=$libdir

# The tool must load the unpacked driver, not one installed elsewhere.
loaded=$(ldd "$root/usr/bin/tovrin" | awk '$1 == "libtovrin.so.1" {print $3}')
[ "$loaded" = "$libdir/libtovrin.so.1" ] ||
  { echo "tovrin loads libtovrin.so.1 from '$loaded', not from $libdir"; exit 1; }
identity=$("$root/usr/bin/tovrin" --sim idn)
[ "$identity" = "TOVRIN,SIMULATED METER,0,1.0" ] ||
  { echo "unpacked tovrin --sim idn printed '$identity'"; exit 1; }
echo "unpacked tovrin --sim idn: $identity"

# The Python package as Debian's Python finds it, with nothing of the build
# tree named: the driver through the system loader, the simulated meter's
# front beside it, tovrin-sim in usr/bin.
python_env=(env -u TOVRIN_LIBRARY -u TOVRIN_SIM_GPIB_LIBRARY -u TOVRIN_SIM_PROGRAM
            PYTHONPATH="$root/usr/lib/python3/dist-packages" PYTHONDONTWRITEBYTECODE=1)
output=$(cd "$work" && "${python_env[@]}" /usr/bin/python3 - "$libdir" <<'PYTHON'
import os
import sys

import tovrin
import tovrin.sim

assert tovrin.__file__.startswith(os.environ["PYTHONPATH"] + "/tovrin/"), tovrin.__file__
assert os.path.samefile(tovrin.load_library(), os.path.join(sys.argv[1], "libtovrin.so.1"))
with tovrin.sim.gpib() as sim, sim.open() as meter:
    sim.set_resistance(5, 0.0123)
    print(meter.measure())
with tovrin.sim.serial(resistance=0.25) as line, line.open() as meter:
    print(meter.measure())
PYTHON
) || { echo "the unpacked Python package failed:"; echo "$output"; exit 1; }
[ "$output" = $'0.0123 OHM\n0.25 OHM' ] ||
  { echo "the unpacked Python package printed"; echo "$output"; exit 1; }
identity=$(cd "$work" && "${python_env[@]}" /usr/bin/python3 -m tovrin --sim --serial 1 idn)
[ "$identity" = "TOVRIN,SIMULATED METER,0,1.0" ] ||
  { echo "unpacked python3 -m tovrin --sim --serial 1 idn printed '$identity'"; exit 1; }
echo "unpacked Python package: measured over GPIB and RS-232; python3 -m tovrin: $identity"

# tovrin.pc names the system prefix, not the folder the packages were staged in.
pc=$libdir/pkgconfig/tovrin.pc
for line in "prefix=/usr" "libdir=\${prefix}/lib/$multiarch" "includedir=\${prefix}/include"; do
  grep -qxF "$line" "$pc" || { echo "tovrin.pc lacks '$line':"; cat "$pc"; exit 1; }
done

# The identification and the test object's default resistance at high resolution.
expected=$'TOVRIN,SIMULATED METER,0,1.0\n1.234567E-03 OHM'
run_consumer() {
  local how=$1 program=$2 output
  output=$("$program" "$libdir/libtovrin_simgpib.so" 2>&1) ||
    { echo "$how consumer failed:"; echo "$output"; exit 1; }
  [ "$output" = "$expected" ] ||
    { echo "$how consumer printed"; echo "$output"; echo "expected"; echo "$expected"; exit 1; }
  echo "consumer built with $how against the unpacked -dev package: OK"
}
consumer_dir=$source_dir/tests/install/consumer
cmake -S "$consumer_dir" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$root/usr" \
      -DCMAKE_C_COMPILER="$cc" >"$work/cmake.log" 2>&1 || { cat "$work/cmake.log"; exit 1; }
found=$(sed -n 's/^tovrin_DIR:PATH=//p' "$work/cmake/CMakeCache.txt")
[ "$found" = "$libdir/cmake/tovrin" ] ||
  { echo "find_package took the package from '$found', not from $libdir/cmake/tovrin"; exit 1; }
cmake --build "$work/cmake" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
run_consumer find_package "$work/cmake/tovrin_consumer"

# pkg-config as for a sysroot: the unpacked folder stands for /, and /usr is
# no system folder here, so that its -I and -L are written out.
flags=$(PKG_CONFIG_SYSROOT_DIR=$root PKG_CONFIG_LIBDIR=$libdir/pkgconfig \
        PKG_CONFIG_SYSTEM_INCLUDE_PATH=/nonexistent PKG_CONFIG_SYSTEM_LIBRARY_PATH=/nonexistent \
        pkg-config --cflags --libs tovrin)
# shellcheck disable=SC2086  # the flags are words
"$cc" -std=c99 -Wall -Wextra -pedantic -Werror "$consumer_dir/consumer.c" \
      -o "$work/pkg-config-consumer" $flags
run_consumer pkg-config "$work/pkg-config-consumer"

# The C# binding: the everyday task from the package's examples, compiled
# with the reference pkg-config names, the assembly and its dllmap copied
# beside the program as its Libraries variable lists them, run under Mono
# against the unpacked simulated meter (the driver through the dllmap and
# LD_LIBRARY_PATH): the report every example prints.
if [ -e "$root/usr/share/pkgconfig/tovrin-sharp.pc" ]; then
  app=$work/csharp
  mkdir -p "$app"
  export PKG_CONFIG_LIBDIR=$root/usr/share/pkgconfig
  # shellcheck disable=SC2046  # the reference and the file names are words
  mcs -nologo $(pkg-config --libs tovrin-sharp) -out:"$app/EverydayTask.exe" \
      "$root"/usr/share/doc/libtovrin-cil/examples/*.cs
  # shellcheck disable=SC2046
  cp $(pkg-config --variable=Libraries tovrin-sharp) "$app"
  mono "$app/EverydayTask.exe" "$libdir/libtovrin_simgpib.so" >"$work/csharp.txt" 2>&1 ||
    { echo "the C# example failed:"; cat "$work/csharp.txt"; exit 1; }
  diff -u "$source_dir/examples/expected_output.txt" "$work/csharp.txt" ||
    { echo "the C# example against the unpacked packages printed otherwise"; exit 1; }
  echo "the C# example built with pkg-config tovrin-sharp against the unpacked libtovrin-cil: OK"
fi
