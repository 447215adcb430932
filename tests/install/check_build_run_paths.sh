#!/usr/bin/env bash
# The build tree's programs and libraries as a user runs them from there
# (build/bin/tovrin): no run path entry that is empty, which the loader reads
# as the current folder (a library planted there would be loaded).
set -euo pipefail
build_dir=$1
status=0
for file in "$build_dir"/bin/tovrin "$build_dir"/bin/tovrin-sim "$build_dir"/lib/*.so*; do
  [ -f "$file" ] && readelf -h "$file" >/dev/null 2>&1 || continue
  run_path=$(readelf -d "$file" | sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]/\2/p')
  [ -n "$run_path" ] || continue
  case ":$run_path:" in
    *::*) echo "${file#"$build_dir"/}: empty run path entry in '$run_path'"; status=1 ;;
  esac
done
exit $status
