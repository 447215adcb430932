#!/usr/bin/env python3
"""Writes what is generated from the API description.

  generate_bindings.py JSON OUTDIR
      the bindings: Tovrin.cs (C# P/Invoke), TovrinMeter.cs and
      TovrinEnums.cs (the safe C# layer over it), Tovrin.bas (VBA Declare
      statements), tovrin_api_table.h (constexpr tables for C++ tools),
      tovrin_status_texts.h (status names and texts for C++),
      tovrin_gpib_timeouts.h (the NI-488.2 time-out codes for C++) and
      tovrin_gpib_calls.h (the NI-488.2 calls the driver makes). The same files
      are kept in api/generated/; check_generated.py tells when those are stale.

  generate_bindings.py --exports x86|x64 JSON DEF [IMPORT_DEF]
      tovrin.dll's export table; on x86 also IMPORT_DEF, the decorated names
      its import library is written from (cmake/windows_exports.cmake).

  generate_bindings.py --python JSON PACKAGE_DIR
      the Python package's generated modules, _prototypes.py, _api_data.py and _enums.py,
      committed in bindings/python/tovrin/ (check_generated.py --python).
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
import api_description
import emit_cpp_table
import emit_csharp
import emit_csharp_enums
import emit_csharp_wrapper
import emit_def
import emit_gpib_calls
import emit_gpib_timeouts
import emit_python
import emit_status_texts
import emit_vba

EMITTERS = {
    "Tovrin.cs": emit_csharp.render,
    "TovrinEnums.cs": emit_csharp_enums.render,
    "Tovrin.bas": emit_vba.render,
    "tovrin_api_table.h": emit_cpp_table.render,
    "tovrin_status_texts.h": emit_status_texts.render,
    "tovrin_gpib_timeouts.h": emit_gpib_timeouts.render,
    "tovrin_gpib_calls.h": emit_gpib_calls.render,
    # Last: it builds on the raw class, and a fault another emitter names comes first.
    "TovrinMeter.cs": emit_csharp_wrapper.render,
}

# The Python package keeps its generated modules in its own folder.
PYTHON_EMITTERS = {
    "_prototypes.py": emit_python.render_prototypes,
    "_api_data.py": emit_python.render_data,
    "_enums.py": emit_python.render_enums,
}

USAGE = ("usage: generate_bindings.py JSON OUTDIR\n"
         "       generate_bindings.py --exports x86|x64 JSON DEF [IMPORT_DEF]\n"
         "       generate_bindings.py --python JSON PACKAGE_DIR")


def render_all(desc):
    """File name -> exact bytes of every generated binding."""
    return {name: render(desc).encode("ascii") for name, render in EMITTERS.items()}


def render_python(desc):
    """File name -> exact bytes of the Python package's generated modules."""
    return {name: render(desc).encode("ascii") for name, render in PYTHON_EMITTERS.items()}


def render_exports(desc, architecture):
    """The .def, and on x86 the import library's .def, as bytes."""
    files = [emit_def.render_def(desc, architecture)]
    if architecture == "x86":
        files.append(emit_def.render_import_def(desc))
    return [content.encode("ascii") for content in files]


def main(argv):
    args = argv[1:]
    exports = args[:1] == ["--exports"]
    python = args[:1] == ["--python"]
    if python:
        if len(args) != 3:
            print(USAGE, file=sys.stderr)
            return 2
        json_path, render, out_dir = args[1], render_python, args[2]
    elif exports:
        arch, paths = args[1] if len(args) > 1 else "", args[2:]
        if arch not in emit_def.ARCHITECTURES or len(paths) != (3 if arch == "x86" else 2):
            print(USAGE, file=sys.stderr)
            return 2
        json_path = paths[0]
    elif len(args) == 2:
        json_path, render, out_dir = args[0], render_all, args[1]
    else:
        print(USAGE, file=sys.stderr)
        return 2
    try:
        desc = api_description.load(json_path)
        if exports:
            outputs = dict(zip(paths[1:], render_exports(desc, arch)))
        else:
            outputs = {os.path.join(out_dir, name): content
                       for name, content in render(desc).items()}
    except (OSError, ValueError, api_description.DescriptionError,
            emit_vba.VbaNameError) as error:
        print(f"{json_path}: {error}", file=sys.stderr)
        return 1
    for path, content in outputs.items():
        os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
        with open(path, "wb") as handle:
            handle.write(content)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
