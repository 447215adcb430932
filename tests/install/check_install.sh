#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the layout callers
# rely on: the header, the versioned shared library, a dynamic symbol table
# that holds exactly the functions the header declares, the CMake package and
# tovrin.pc, the manual pages the build wrote, and no run path in any
# installed program or library.
set -euo pipefail
build_dir=$1
source_dir=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build_dir" --prefix "$prefix" >/dev/null
libdir=$(ls -d "$prefix"/lib* | head -1)

test -f "$prefix/include/tovrin.h" || { echo "missing include/tovrin.h"; exit 1; }
ls "$libdir"/libtovrin.so.* >/dev/null || { echo "missing versioned libtovrin.so"; exit 1; }
soname=$(objdump -p "$libdir/libtovrin.so" | awk '/SONAME/ {print $2}')
[[ "$soname" == libtovrin.so.* ]] || { echo "unexpected SONAME '$soname'"; exit 1; }
if [ -e "$libdir/libgpib.so.0" ]; then echo "the simulated meter must never be installed as libgpib.so.0"; exit 1; fi

for file in cmake/tovrin/tovrinConfig.cmake cmake/tovrin/tovrinConfigVersion.cmake \
            cmake/tovrin/tovrinTargets.cmake pkgconfig/tovrin.pc; do
  test -f "$libdir/$file" || { echo "missing $(basename "$libdir")/$file"; exit 1; }
done
for page in "$build_dir"/docs/man/*.1; do
  [ -e "$page" ] || continue
  test -f "$prefix/share/man/man1/$(basename "$page")" ||
    { echo "missing share/man/man1/$(basename "$page")"; exit 1; }
done

# A run path would make the installed files load libraries from wherever
# the install once was; the system loader (or LD_LIBRARY_PATH) decides.
while IFS= read -r -d '' file; do
  if readelf -h "$file" >/dev/null 2>&1 && readelf -d "$file" | grep -qE '\((RPATH|RUNPATH)\)'; then
    echo "${file#"$prefix"/} carries a run path:"; readelf -d "$file" | grep -E 'RPATH|RUNPATH'
    exit 1
  fi
done < <(find "$prefix" -type f -print0)

exported=$(nm -D --defined-only "$libdir/libtovrin.so" | awk '{print $3}' | sort)
declared=$(grep -oE 'TOVRIN_CALL +tovrin_[A-Za-z0-9_]+' "$source_dir/include/tovrin.h" |
           awk '{print $2}' | sort)

strays=$(comm -23 <(echo "$exported") <(echo "$declared"))
if [ -n "$strays" ]; then echo "exported but not declared:"; echo "$strays"; exit 1; fi
missing=$(comm -13 <(echo "$exported") <(echo "$declared"))
if [ -n "$missing" ]; then echo "declared but not exported:"; echo "$missing"; exit 1; fi
echo "install layout and $(echo "$exported" | wc -l) exports OK"
