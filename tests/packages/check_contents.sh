#!/usr/bin/env bash
# check_contents.sh ARCHIVE LIST [NAME=VALUE...]: compares the files of a
# Debian package (dpkg-deb -c; symbolic links as "path -> target") or of a
# zip (unzip -Z1, below its one top folder, named after the zip) with LIST,
# one path a line, where {NAME} stands for VALUE. Fails naming every missing
# and every unexpected file; folders are not listed.
set -euo pipefail
archive=$1
list=$2
shift 2

expected=$(grep -v -e '^#' -e '^$' "$list")
for pair in "$@"; do
  expected=${expected//"{${pair%%=*}}"/${pair#*=}}
done

case $archive in
  *.deb)
    actual=$(dpkg-deb -c "$archive" |
             awk '$1 !~ /^d/ { $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); sub(/^\.\//, ""); print }')
    ;;
  *.zip)
    top=$(basename "$archive" .zip)
    names=$(unzip -Z1 "$archive" | grep -v '/$')
    outside=$(grep -v "^$top/" <<<"$names" || true)
    if [ -n "$outside" ]; then
      echo "$archive: entries outside the top folder $top/:"; echo "$outside"; exit 1
    fi
    actual=${names//"$top/"/}
    ;;
  *) echo "check_contents.sh: not a .deb or .zip: $archive" >&2; exit 2 ;;
esac

missing=$(comm -23 <(sort <<<"$expected") <(sort <<<"$actual"))
unexpected=$(comm -13 <(sort <<<"$expected") <(sort <<<"$actual"))
if [ -n "$missing" ] || [ -n "$unexpected" ]; then
  echo "$(basename "$archive") does not hold what $(basename "$list") lists"
  [ -z "$missing" ] || { echo "missing:"; sed 's/^/  /' <<<"$missing"; }
  [ -z "$unexpected" ] || { echo "unexpected:"; sed 's/^/  /' <<<"$unexpected"; }
  exit 1
fi
echo "$(basename "$archive"): $(wc -l <<<"$actual") files as listed"
