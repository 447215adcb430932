#!/usr/bin/env bash
# Installs what building and testing tovrin needs on a Debian machine, and
# only what is missing. Safe to run again.
set -euo pipefail

# mono-mcs and mono-runtime: the C# binding's test, compiled with mcs and run with mono.
# python3-pytest: the Python package's tests; python3-venv, -setuptools, -wheel and -pip:
# its offline pip install; mypy: its type check.
# dpkg-dev, file, lintian and unzip: the Debian packages and Windows zips
# (scripts/test-packages.sh); nuget: the C# binding's NuGet package, packed offline.
# libedit-dev: tovrin shell's line editing and history (BSD licence, not GNU readline's).
packages=(cmake g++ make binutils python3 libgtest-dev libgmock-dev libcli11-dev locales
          pkgconf doxygen help2man groff-base mono-mcs mono-runtime
          python3-pytest python3-venv python3-setuptools python3-wheel python3-pip mypy
          dpkg-dev file lintian unzip nuget libedit-dev)
# The fuzz targets: clang and its runtime libraries (libFuzzer, the
# sanitizers), which clang installed without recommended packages lacks.
packages+=(clang libclang-rt-14-dev)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  as_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The number-format tests run under a German locale, where printf would
# write a decimal comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  as_root localedef -i de_DE -c -f UTF-8 de_DE.UTF-8 || echo "note: de_DE.UTF-8 locale not available"
fi
