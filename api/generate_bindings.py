#!/usr/bin/env python3
"""generate_bindings.py JSON OUTDIR: writes the bindings of the API description.

Tovrin.cs (C# P/Invoke), Tovrin.bas (VBA Declare statements) and
tovrin_api_table.h (constexpr tables for C++ tools). The same files are kept
in api/generated/; check_generated.py tells when those are stale.
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
import api_description
import emit_cpp_table
import emit_csharp
import emit_vba

EMITTERS = {
    "Tovrin.cs": emit_csharp.render,
    "Tovrin.bas": emit_vba.render,
    "tovrin_api_table.h": emit_cpp_table.render,
}


def render_all(desc):
    """File name -> exact bytes of every generated file."""
    return {name: render(desc).encode("ascii") for name, render in EMITTERS.items()}


def main(argv):
    if len(argv) != 3:
        print("usage: generate_bindings.py JSON OUTDIR", file=sys.stderr)
        return 2
    try:
        files = render_all(api_description.load(argv[1]))
    except (OSError, ValueError, api_description.DescriptionError,
            emit_vba.VbaNameError) as error:
        print(f"{argv[1]}: {error}", file=sys.stderr)
        return 1
    os.makedirs(argv[2], exist_ok=True)
    for name, content in files.items():
        with open(os.path.join(argv[2], name), "wb") as handle:
            handle.write(content)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
