#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the layout callers
# rely on: the header, the versioned shared library, a dynamic symbol table
# that holds exactly the functions the header declares, the CMake package and
# tovrin.pc, the manual pages the build wrote, no run path in the library
# and only one relative to themselves in the programs.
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

# An absolute run path would make the installed files load libraries from
# wherever the build once was, an empty entry from the current folder. The
# library carries none; the programs only one relative to themselves, so
# that the installed tree runs from any prefix.
while IFS= read -r -d '' file; do
  readelf -h "$file" >/dev/null 2>&1 || continue
  run_path=$(readelf -d "$file" | sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]/\2/p')
  [ -n "$run_path" ] || continue
  case "${file#"$prefix"/}" in
    bin/*) ;;
    *) echo "${file#"$prefix"/} carries a run path: $run_path"; exit 1 ;;
  esac
  case ":$run_path:" in
    *::*) echo "${file#"$prefix"/} has an empty run path entry: '$run_path'"; exit 1 ;;
  esac
  IFS=: read -r -a entries <<<"$run_path"
  for entry in "${entries[@]}"; do
    case "$entry" in
      '$ORIGIN/'*) ;;
      *) echo "${file#"$prefix"/} has a run path entry not relative to it: '$entry'"; exit 1 ;;
    esac
  done
done < <(find "$prefix" -type f -print0)
# The installed tool runs where it lies, with nothing on LD_LIBRARY_PATH,
# and its bash completion lies where bash-completion looks.
if [ -x "$prefix/bin/tovrin" ]; then
  env -u LD_LIBRARY_PATH "$prefix/bin/tovrin" --version >/dev/null ||
    { echo "bin/tovrin does not run from $prefix"; exit 1; }
  grep -q "^complete -F _tovrin tovrin$" "$prefix/share/bash-completion/completions/tovrin" ||
    { echo "missing share/bash-completion/completions/tovrin"; exit 1; }
fi

exported=$(nm -D --defined-only "$libdir/libtovrin.so" | awk '{print $3}' | sort)
declared=$(grep -oE 'TOVRIN_CALL +tovrin_[A-Za-z0-9_]+' "$source_dir/include/tovrin.h" |
           awk '{print $2}' | sort)

strays=$(comm -23 <(echo "$exported") <(echo "$declared"))
if [ -n "$strays" ]; then echo "exported but not declared:"; echo "$strays"; exit 1; fi
missing=$(comm -13 <(echo "$exported") <(echo "$declared"))
if [ -n "$missing" ]; then echo "declared but not exported:"; echo "$missing"; exit 1; fi
echo "install layout and $(echo "$exported" | wc -l) exports OK"
