#!/usr/bin/env bash
# Builds the release packages with CPack:
#   deb    libtovrin1, libtovrin-dev, tovrin-tools (.deb) from a Linux build
#          for /usr in build-deb (Release, Debian's hardening flags, no tests,
#          no run path: the driver lies in the loader's own folder there)
#   win64  tovrin-<version>-win64.zip from the x64 mingw-w64 build, build-win64
#   win32  tovrin-<version>-win32.zip from the x86 mingw-w64 build, build-win32
#   nuget  Tovrin.Driver.<version>.nupkg in build-nuget: TovrinDriver.dll and
#          tovrin.dll of both architectures, taken from the two zips (made
#          here if missing), packed by Debian's nuget offline
# Each lands in packages/ of its build folder. The Windows zips take the
# builds that scripts/test-windows.sh tests (made here if missing), with the
# programs and DLLs stripped.
#
#   bash scripts/package.sh               # all four
#   bash scripts/package.sh deb win64     # or some
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -gt 0 ]; then kinds=("$@"); else kinds=(deb win64 win32 nuget); fi
jobs=$(nproc)
# The changelog's date and the files' times follow the last commit.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && git rev-parse --git-dir >/dev/null 2>&1; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
  export SOURCE_DATE_EPOCH
fi

package_deb() {
  local multiarch cflags cxxflags ldflags
  multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
  # What a Debian build passes the compiler: hardening flags included.
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  cflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)"
  cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
  ldflags=$(dpkg-buildflags --get LDFLAGS)
  echo "== Debian packages in build-deb ($multiarch) =="
  cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DTOVRIN_WERROR=ON \
    -DTOVRIN_BUILD_TESTS=OFF -DTOVRIN_BUILD_TOOLS=ON -DTOVRIN_RELATIVE_RUN_PATH=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR="lib/$multiarch" \
    -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" \
    -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" >/dev/null
  cmake --build build-deb -j "$jobs" >/dev/null
  rm -f build-deb/packages/*.deb
  (cd build-deb && cpack -G DEB >/dev/null)
  ls build-deb/packages/*.deb
}

package_zip() {
  local kind=$1 dir arch
  case $kind in
    win64) dir=build-win64 arch=x86_64 ;;
    win32) dir=build-win32 arch=i686 ;;
  esac
  echo "== Windows zip in $dir =="
  # A build of scripts/test-windows.sh is taken as it is configured; a new
  # one is configured the same way.
  if [ -f "$dir/CMakeCache.txt" ]; then
    cmake -S . -B "$dir" >/dev/null
  else
    cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="cmake/mingw-$arch.cmake" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVRIN_WERROR=ON -DTOVRIN_BUILD_TOOLS=ON >/dev/null
  fi
  cmake --build "$dir" -j "$jobs" >/dev/null
  rm -f "$dir"/packages/*.zip
  (cd "$dir" && cpack -G ZIP >/dev/null)
  ls "$dir"/packages/*.zip
}

# The files of the NuGet package come from the zips as shipped: the stripped
# DLLs and the assembly built beside them.
package_nuget() {
  local stage=build-nuget/stage version kind zip
  echo "== NuGet package in build-nuget =="
  for kind in win64 win32; do
    if ! ls "build-$kind"/packages/*.zip >/dev/null 2>&1; then package_zip "$kind" >/dev/null; fi
  done
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-win64/CMakeCache.txt)
  rm -rf build-nuget && mkdir -p "$stage/lib/net45" "$stage/runtimes/win-x64/native" \
    "$stage/runtimes/win-x86/native" build-nuget/packages
  for kind in win64:x64 win32:x86; do
    zip=build-${kind%:*}/packages/tovrin-$version-${kind%:*}.zip
    unzip -q -o -j "$zip" "tovrin-$version-${kind%:*}/bin/tovrin.dll" \
      -d "$stage/runtimes/win-${kind#*:}/native"
  done
  unzip -q -o -j "build-win64/packages/tovrin-$version-win64.zip" \
    "tovrin-$version-win64/bindings/TovrinDriver.dll" "tovrin-$version-win64/bindings/TovrinDriver.xml" \
    -d "$stage/lib/net45"
  cp LICENSE "$stage/LICENSE.txt"
  sed "s/@VERSION@/$version/" cmake/packaging/Tovrin.Driver.nuspec.in >"$stage/Tovrin.Driver.nuspec"
  (cd "$stage" && nuget pack Tovrin.Driver.nuspec -NoPackageAnalysis -NonInteractive \
     -OutputDirectory ../packages >/dev/null)
  ls build-nuget/packages/*.nupkg
}

for kind in "${kinds[@]}"; do
  case $kind in
    deb) package_deb ;;
    win64 | win32) package_zip "$kind" ;;
    nuget) package_nuget ;;
    *) echo "unknown package kind '$kind' (deb, win64, win32, nuget)" >&2; exit 2 ;;
  esac
done
