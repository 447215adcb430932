#!/usr/bin/env bash
# pip installs the package as its README says, offline, with Debian's own
# packages only: a venv that sees the system's setuptools and wheel, no
# index, no build isolation. The installed package, from outside the source
# tree, then opens the simulated meter and measures.
# Usage: check_offline_install.sh PYTHON SOURCE_DIR
set -euo pipefail
python=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# pip builds in the folder it installs from: a copy keeps the source tree clean.
cp -r "$source_dir/bindings/python" "$work/package"
rm -rf "$work/package/build" "$work/package"/*.egg-info
"$python" -m venv --system-site-packages "$work/venv"
PIP_CONFIG_FILE=/dev/null "$work/venv/bin/pip" install --no-index --no-build-isolation \
  --quiet --disable-pip-version-check "$work/package"

cd "$work"
env -u PYTHONPATH PYTHONNOUSERSITE=1 VENV="$work/venv" "$work/venv/bin/python" - <<'PYTHON'
import os

import tovrin
import tovrin.sim

assert tovrin.__file__.startswith(os.environ["VENV"]), tovrin.__file__
for module in ("_prototypes.py", "_api_data.py", "_enums.py", "py.typed", "sim/_serial.py"):
    assert os.path.isfile(os.path.join(os.path.dirname(tovrin.__file__), module)), module
with tovrin.sim.gpib() as sim, sim.open(5) as meter:
    sim.set_resistance(5, 0.0123)
    assert meter.identity == tovrin.sim.IDENTITY
    assert meter.measure() == tovrin.Reading(0.0123, "OHM")
print("installed from", os.path.dirname(tovrin.__file__), "and measured")
PYTHON
# The metadata pip recorded: what an index would show.
metadata=$("$work/venv/bin/python" -c "from importlib.metadata import metadata as m; d = m('tovrin'); print(d['Summary']); print(d['License']); print(d['Requires-Python']); print('\n'.join(d.get_all('Classifier')))")
for expected in "Driver for the low-resistance meter over GPIB and RS-232" "MIT" ">=3.8" \
                "License :: OSI Approved :: MIT License" "Typing :: Typed"; do
  grep -qF -- "$expected" <<<"$metadata" || { echo "metadata lacks '$expected':"; echo "$metadata"; exit 1; }
done
# python -m tovrin from the installed package.
identity=$(cd "$work" && env -u PYTHONPATH "$work/venv/bin/python" -m tovrin --sim idn)
[ "$identity" = "TOVRIN,SIMULATED METER,0,1.0" ] || { echo "python -m tovrin --sim idn: '$identity'"; exit 1; }
echo "metadata and python -m tovrin of the installed package: OK"
