#!/usr/bin/env bash
# check_nuget.sh NUPKG VERSION LIST: the NuGet package holds what LIST names
# (the package format's own parts aside), its nuspec names the package and
# version, each runtime's tovrin.dll is built for that architecture, and a
# program compiles against its TovrinDriver.dll (mcs).
set -euo pipefail
nupkg=$1
version=$2
list=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

expected=$(grep -v -e '^#' -e '^$' "$list" | sort)
actual=$(unzip -Z1 "$nupkg" | grep -v -e '^_rels/' -e '^\[Content_Types\]\.xml$' \
           -e '^package/services/metadata/' | sort)
if [ "$expected" != "$actual" ]; then
  echo "$(basename "$nupkg") does not hold what $(basename "$list") lists:"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi

unzip -q "$nupkg" -d "$work/package"
for field in "<id>Tovrin.Driver</id>" "<version>$version</version>"; do
  grep -qF "$field" "$work/package/Tovrin.Driver.nuspec" ||
    { echo "the nuspec lacks $field"; exit 1; }
done
for pair in win-x64:x86_64 win-x86:i686; do
  format=$([ "${pair#*:}" = x86_64 ] && echo pei-x86-64 || echo pei-i386)
  dll=$work/package/runtimes/${pair%:*}/native/tovrin.dll
  found=$("${pair#*:}-w64-mingw32-objdump" -f "$dll" | sed -n 's/.*file format //p')
  [ "$found" = "$format" ] || { echo "runtimes/${pair%:*}/native/tovrin.dll is $found, not $format"; exit 1; }
done
cat >"$work/Probe.cs" <<'CS'
using TovrinDriver;
static class Probe
{
    static void Main()
    {
        System.Console.WriteLine(GpibTimeouts.AtLeast(10.0) + " " + MeasurementRange.R2m);
    }
}
CS
mcs -nologo -r:"$work/package/lib/net45/TovrinDriver.dll" -out:"$work/Probe.exe" "$work/Probe.cs"
cp "$work/package/lib/net45/TovrinDriver.dll" "$work"
printed=$(mono "$work/Probe.exe")
[ "$printed" = "T10s R2m" ] || { echo "a program against the package's assembly printed '$printed'"; exit 1; }
echo "$(basename "$nupkg"): $(wc -l <<<"$actual") files as listed, both runtimes, the assembly usable"
