#!/usr/bin/env bash
# check_dll.sh BUILD_DIR SOURCE_DIR OBJDUMP: installs the build into a
# temporary prefix and checks what a Windows caller gets: bin/tovrin.dll,
# lib/libtovrin.dll.a and lib/tovrin.def beside it, include/tovrin.h; a DLL
# that imports system DLLs only (no MinGW runtime to ship beside it) and
# exports exactly the functions of the API description under plain names.
set -euo pipefail
build_dir=$1
source_dir=$2
objdump=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build_dir" --prefix "$prefix" >/dev/null
for file in bin/tovrin.dll lib/libtovrin.dll.a lib/tovrin.def include/tovrin.h; do
  test -f "$prefix/$file" || { echo "missing $file after install"; exit 1; }
done
dll=$prefix/bin/tovrin.dll

# Windows' own DLLs only; the C runtime as msvcrt.dll or the UCRT's api sets.
imports=$("$objdump" -p "$dll" | awk '/DLL Name:/ {print $3}')
strays=$(echo "$imports" | grep -viE '^(kernel32|msvcrt|ucrtbase|advapi32|user32)\.dll$|^api-ms-win-' || true)
if [ -n "$strays" ]; then echo "tovrin.dll imports non-system DLLs:"; echo "$strays"; exit 1; fi

python3 "$source_dir/api/check_exports.py" --objdump "$objdump" "$dll" \
  "$source_dir/api/tovrin_api.json"
# Every export's plain name is in the installed .def.
table=$("$objdump" -p "$dll")
exported=$(echo "$table" | awk '/\[Ordinal\/Name Pointer\] Table/ {on=1; next}
    on && /^[[:space:]]*\[/ {print $NF; next} on {exit}' | grep -v '@' || true)
[ -n "$exported" ] || { echo "no export table in tovrin.dll"; exit 1; }
for name in $exported; do
  grep -qE "^[[:space:]]*$name([[:space:]]|$)" "$prefix/lib/tovrin.def" ||
    { echo "$name: exported, not in the installed tovrin.def"; exit 1; }
done
echo "install layout, imports ($(echo $imports)) and exports OK"
