#!/usr/bin/env bash
# check_windows_zip.sh ZIP win64|win32: unpacks a Windows zip and checks its
# programs and DLLs: each built for the zip's architecture, stripped (no
# debug sections), every entry once; checks that its Python package, as it
# lies in the zip, finds bin/tovrin.dll and the simulated meter's front
# beside it; compiles its C# binding (mcs), and the C# example against the
# zip's TovrinDriver.dll; then runs the unpacked tovrin.exe --sim idn under
# Wine, which must find tovrin_simgpib.dll beside itself. Prints the size of
# each binary.
# WINEPREFIX must name a booted prefix (wine-run.sh).
set -euo pipefail
zip=$1
arch=$2
here=$(cd "$(dirname "$0")" && pwd)
case $arch in
  win64) triple=x86_64-w64-mingw32 format=pei-x86-64 ;;
  win32) triple=i686-w64-mingw32 format=pei-i386 ;;
  *) echo "check_windows_zip.sh: architecture win64 or win32, not '$arch'" >&2; exit 2 ;;
esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# CPack writes a folder's entry once per component; a file must appear once.
twice=$(unzip -Z1 "$zip" | grep -v '/$' | sort | uniq -d)
[ -z "$twice" ] || { echo "$zip holds these more than once:"; echo "$twice"; exit 1; }

unzip -q "$zip" -d "$work"
top=$work/$(basename "$zip" .zip)
for binary in "$top"/bin/*.exe "$top"/bin/*.dll; do
  name=${binary#"$top"/}
  actual=$("$triple-objdump" -f "$binary" | sed -n 's/.*file format //p')
  [ "$actual" = "$format" ] || { echo "$name is $actual, not $format"; exit 1; }
  if "$triple-objdump" -h "$binary" | grep -q ' \.debug'; then
    echo "$name is not stripped:"; "$triple-objdump" -h "$binary" | grep ' \.debug'; exit 1
  fi
  printf '  %-24s %9d bytes\n' "$name" "$(stat -c %s "$binary")"
done

# The Python package's lookup on Windows, worked out by the host's Python for
# the unpacked zip: the zip's bin folder beside python/, the front beside the DLL.
PYTHONPATH=$top/python PYTHONDONTWRITEBYTECODE=1 python3 - "$top" <<'PYTHON' ||
import os
import sys

from tovrin import _library
from tovrin.sim import _gpib

top = sys.argv[1]
found = _library.candidates(environ={}, platform="win32")
assert found[0] == ("the zip's bin folder", os.path.join(top, "bin", "tovrin.dll")), found
front = os.path.join(os.path.dirname(found[0][1]), _gpib.front_name("win32"))
assert os.path.isfile(front), front
PYTHON
  { echo "the zip's Python package does not find bin/tovrin.dll"; exit 1; }

# The C# files are the whole binding: they compile together, nothing missing.
mcs -target:library -out:"$work/TovrinDriver.dll" "$top"/bindings/*.cs >"$work/mcs.log" 2>&1 ||
  { echo "the zip's C# binding does not compile:"; cat "$work/mcs.log"; exit 1; }
# The built assembly is one a project can reference: the example compiles against it.
mcs -r:"$top/bindings/TovrinDriver.dll" -out:"$work/EverydayTask.exe" "$top"/examples/csharp/*.cs \
    "$top/bindings/TovrinSim.cs" >"$work/mcs-example.log" 2>&1 ||
  { echo "the zip's C# example does not compile against its TovrinDriver.dll:"
    cat "$work/mcs-example.log"; exit 1; }

identity=$(bash "$here/../windows/wine-run.sh" "$top/bin/tovrin.exe" --sim idn | tr -d '\r')
[ "$identity" = "TOVRIN,SIMULATED METER,0,1.0" ] ||
  { echo "unpacked tovrin.exe --sim idn printed '$identity'"; exit 1; }
echo "$(basename "$zip"): $format, stripped; tovrin.exe --sim idn under Wine: $identity"
