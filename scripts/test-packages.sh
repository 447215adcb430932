#!/usr/bin/env bash
# Builds the Debian packages and the Windows zips (scripts/package.sh) and
# checks them: the files of each against its list in tests/packages, the
# Debian control data, lintian, the unpacked .deb files in use (the tool
# with the simulated meter, a program built against the -dev package), and
# the zips' binaries (architecture, stripped, tovrin.exe under Wine). The
# zips need the mingw-w64 toolchain and Wine (scripts/test-windows.sh
# installs them, and builds what the zips are made from).
#
#   bash scripts/test-packages.sh          # Debian packages, both zips, the NuGet package
#   bash scripts/test-packages.sh deb      # or some: deb, win64, win32, nuget
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

if [ $# -gt 0 ]; then kinds=("$@"); else kinds=(deb win64 win32 nuget); fi
bash scripts/package.sh "${kinds[@]}"

passed=0
failed=0
step() {
  local name=$1; shift
  echo "-- $name"
  if "$@"; then passed=$((passed + 1)); else echo "FAILED: $name"; failed=$((failed + 1)); fi
}
project_version() {
  sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt"
}

check_debian() {
  local dir=build-deb/packages version multiarch package
  version=$(project_version build-deb)
  multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
  for package in libtovrin1 libtovrin-dev tovrin-tools python3-tovrin libtovrin-cil; do
    step "files of $package" bash tests/packages/check_contents.sh \
      "$(ls "$dir/${package}_${version}"_{"$(dpkg --print-architecture)",all}.deb 2>/dev/null)" \
      "tests/packages/$package.txt" "multiarch=$multiarch" "version=$version" \
      "apiversion=${version%.*}"
  done
  step "Debian control data" bash tests/packages/check_debian_control.sh "$dir" "$version"
  step "lintian" bash tests/packages/run_lintian.sh "$dir"/*.deb
  step "unpacked Debian packages in use" bash tests/packages/check_debian_tree.sh "$dir" "$PWD" \
    "$(sed -n 's/^CMAKE_C_COMPILER:[A-Z]*=//p' build-deb/CMakeCache.txt)"
}

boot_wine() {
  WINEPREFIX=$(mktemp -d -t tovrin-wine.XXXXXX)
  export WINEPREFIX
  export WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
  trap 'timeout 30 wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
  timeout 300 wineboot -i
  timeout 120 wineserver -w
}

check_zip() {
  local kind=$1 dir=build-$1 version zip
  version=$(project_version "$dir")
  zip=$dir/packages/tovrin-$version-$kind.zip
  step "files of $(basename "$zip")" bash tests/packages/check_contents.sh "$zip" \
    tests/packages/windows-zip.txt "version=$version" "arch=$kind"
  step "binaries of $(basename "$zip")" bash tests/packages/check_windows_zip.sh "$zip" "$kind"
}

check_nuget() {
  local version nupkg
  version=$(project_version build-win64)
  nupkg=build-nuget/packages/Tovrin.Driver.$version.nupkg
  step "files of $(basename "$nupkg")" bash tests/packages/check_nuget.sh "$nupkg" "$version" \
    tests/packages/nuget.txt
}

zips=()
for kind in "${kinds[@]}"; do
  case $kind in
    deb) check_debian ;;
    win64 | win32) zips+=("$kind") ;;
    nuget) check_nuget ;;
  esac
done
if [ ${#zips[@]} -gt 0 ]; then
  boot_wine
  for kind in "${zips[@]}"; do check_zip "$kind"; done
fi

echo "== packages =="
for kind in "${kinds[@]}"; do
  case $kind in deb) dir=build-deb ;; *) dir=build-$kind ;; esac
  for file in "$dir"/packages/*.deb "$dir"/packages/*.zip "$dir"/packages/*.nupkg; do
    [ -e "$file" ] && printf '  %-40s %9d bytes\n' "$(basename "$file")" "$(stat -c %s "$file")"
  done
done
echo "packages: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
