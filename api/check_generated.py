#!/usr/bin/env python3
"""check_generated.py JSON DIR: fails when the generated files in DIR (the
committed api/generated/) differ from a fresh generation from JSON, naming each
stale file and its first differing line. Regenerate with
`python3 api/generate_bindings.py api/tovrin_api.json api/generated`.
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


def main(argv):
    if len(argv) != 3:
        print("usage: check_generated.py JSON DIR", file=sys.stderr)
        return 2
    try:
        files = generate_bindings.render_all(api_description.load(argv[1]))
    except (OSError, ValueError, api_description.DescriptionError,
            emit_vba.VbaNameError) as error:
        print(f"{argv[1]}: {error}", file=sys.stderr)
        return 1
    stale = []
    for name, want in files.items():
        path = os.path.join(argv[2], name)
        try:
            with open(path, "rb") as handle:
                have = handle.read()
        except OSError:
            stale.append(f"{path}: missing")
            continue
        if have != want:
            diff = first_difference(want.decode("ascii"), have.decode("ascii", "replace"))
            stale.append(f"{path}: differs from a fresh generation, {diff}")
    for problem in stale:
        print(problem, file=sys.stderr)
    if stale:
        print(f"regenerate: python3 api/generate_bindings.py {argv[1]} {argv[2]}", file=sys.stderr)
        return 1
    print(f"{len(files)} generated files up to date")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
