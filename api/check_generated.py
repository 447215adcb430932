#!/usr/bin/env python3
"""check_generated.py JSON DIR [--python PACKAGE_DIR]: fails when the generated
files in DIR (the committed api/generated/), or the Python package's generated
modules in PACKAGE_DIR (bindings/python/tovrin/), differ from a fresh
generation from JSON, naming each stale file and its first differing line.
Regenerate with
`python3 api/generate_bindings.py api/tovrin_api.json api/generated` and
`python3 api/generate_bindings.py --python api/tovrin_api.json bindings/python/tovrin`.
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
import api_description
import emit_vba
import generate_bindings


def first_difference(want, have):
    want_lines, have_lines = want.splitlines(True), have.splitlines(True)
    for number, (w, h) in enumerate(zip(want_lines, have_lines), start=1):
        if w != h:
            return f"line {number}: expected {w!r}, found {h!r}"
    return f"expected {len(want_lines)} lines, found {len(have_lines)}"


def stale_files(files, directory):
    stale = []
    for name, want in files.items():
        path = os.path.join(directory, name)
        try:
            with open(path, "rb") as handle:
                have = handle.read()
        except OSError:
            stale.append(f"{path}: missing")
            continue
        if have != want:
            diff = first_difference(want.decode("ascii"), have.decode("ascii", "replace"))
            stale.append(f"{path}: differs from a fresh generation, {diff}")
    return stale


def main(argv):
    args = argv[1:]
    if len(args) not in (2, 4) or (len(args) == 4 and args[2] != "--python"):
        print("usage: check_generated.py JSON DIR [--python PACKAGE_DIR]", file=sys.stderr)
        return 2
    json_path, directory = args[0], args[1]
    package = args[3] if len(args) == 4 else None
    try:
        desc = api_description.load(json_path)
        files = generate_bindings.render_all(desc)
        python_files = generate_bindings.render_python(desc) if package else {}
    except (OSError, ValueError, api_description.DescriptionError,
            emit_vba.VbaNameError) as error:
        print(f"{json_path}: {error}", file=sys.stderr)
        return 1
    stale = stale_files(files, directory)
    stale_python = stale_files(python_files, package) if package else []
    for problem in stale + stale_python:
        print(problem, file=sys.stderr)
    if stale:
        print(f"regenerate: python3 api/generate_bindings.py {json_path} {directory}",
              file=sys.stderr)
    if stale_python:
        print(f"regenerate: python3 api/generate_bindings.py --python {json_path} {package}",
              file=sys.stderr)
    if stale or stale_python:
        return 1
    print(f"{len(files) + len(python_files)} generated files up to date")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
