#!/usr/bin/env bash
# check_debian_control.sh PACKAGE_DIR VERSION: the control data of the
# Debian packages: dependencies between them and on the system libraries,
# the runtime's shlibs file (what programs built against it will depend on),
# the ldconfig trigger of every package that puts a library in the loader's
# folders, the sections, and the Python package's architecture, its
# dependencies and its byte-compiling maintainer scripts.
set -euo pipefail
dir=$1
version=$2
arch=$(dpkg --print-architecture)

# package | control field, or member:<file of the control archive> | is|has | value
checks=$(cat <<EOF
libtovrin1    | Section         | is  | libs
libtovrin1    | Depends         | has | libc6 (>=
libtovrin1    | Depends         | has | libstdc++6 (>=
libtovrin1    | member:shlibs   | is  | libtovrin 1 libtovrin1 (>= $version)
libtovrin1    | member:triggers | is  | activate-noawait ldconfig
libtovrin-dev | Section         | is  | libdevel
libtovrin-dev | Depends         | is  | libtovrin1 (= $version)
tovrin-tools  | Section         | is  | electronics
tovrin-tools  | Depends         | has | libtovrin1 (>= $version)
tovrin-tools  | Depends         | has | libc6 (>=
tovrin-tools  | Depends         | has | libedit2 (>=
tovrin-tools  | member:triggers | is  | activate-noawait ldconfig
python3-tovrin | Section        | is  | python
python3-tovrin | Architecture   | is  | all
python3-tovrin | Depends        | is  | libtovrin1 (>= $version), python3:any (>= 3.8~)
python3-tovrin | Suggests       | is  | tovrin-tools
python3-tovrin | member:postinst | has | py3compile -p python3-tovrin
python3-tovrin | member:prerm   | has | py3clean -p python3-tovrin
libtovrin-cil | Section         | is  | cli-mono
libtovrin-cil | Architecture    | is  | all
libtovrin-cil | Depends         | is  | libtovrin1 (>= $version), mono-runtime
EOF
)

failures=0
while IFS='|' read -r package what relation value; do
  package=$(xargs <<<"$package") what=$(xargs <<<"$what") relation=$(xargs <<<"$relation")
  value=$(sed 's/^ *//; s/ *$//' <<<"$value")
  deb=$dir/${package}_${version}_${arch}.deb
  [ -e "$deb" ] || deb=$dir/${package}_${version}_all.deb
  if [[ $what == member:* ]]; then
    actual=$(dpkg-deb -I "$deb" "${what#member:}" 2>/dev/null || echo "(no ${what#member:})")
  else
    actual=$(dpkg-deb -f "$deb" "$what")
  fi
  case $relation in
    is) [ "$actual" = "$value" ] && continue ;;
    has) [[ $actual == *"$value"* ]] && continue ;;
  esac
  echo "$package $what: '$actual', expected it to $relation '$value'"
  failures=$((failures + 1))
done <<<"$checks"

[ "$failures" -eq 0 ] || exit 1
echo "control data of $(wc -l <<<"$checks") checks OK"
