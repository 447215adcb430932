#!/usr/bin/env bash
# run_lintian.sh DEB...: Debian's lintian over the packages. Fails on every
# error, and on every warning but those accepted below, so that a new one is
# looked at rather than scrolled past. Information tags are not shown.
set -euo pipefail

# Warnings that stay, each with its reason.
accepted=(
  # CPack's DEB generator writes a postinst and postrm that run ldconfig for
  # every package with a library in the loader's folders; the packages also
  # activate the ldconfig trigger, which lintian requires. The call is
  # redundant, not wrong, and CPack offers no switch to leave it out.
  maintscript-calls-ldconfig
  # libtovrin_simgpib.so is the simulated meter's NI-488.2 front. Programs
  # load it by absolute path (tovrin_platform_gpib_library); it lives beside
  # the driver by design and is no library of its own to version or package.
  package-name-doesnt-match-sonames
  shared-library-lacks-version
)

log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The tags decide, not lintian's exit status, which then only says whether
# it could run. Its note that it runs as root (CI does) is no tag.
if ! lintian --fail-on none "$@" >"$log" 2>&1; then
  cat "$log"; echo "lintian could not check the packages"; exit 1
fi
sed -i '/running with root privileges/d' "$log"
cat "$log"

failed=0
while read -r level package tag _; do
  case $level in
    E:) echo "lintian error: $package $tag"; failed=1 ;;
    W:)
      if [[ " ${accepted[*]} " != *" $tag "* ]]; then
        echo "lintian warning not accepted: $package $tag"; failed=1
      fi
      ;;
  esac
done <"$log"
[ "$failed" -eq 0 ] || exit 1
echo "lintian: no errors, $(grep -c '^W:' "$log" || true) accepted warnings"
