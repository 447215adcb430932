"""The .def files of tovrin.dll: its export table, and on x86 the names its
import library is written from.

Every function is exported under its plain name. On x86 the functions are
__stdcall, whose symbols carry the size of the arguments (name@N); the .def
maps each plain name to that symbol and also exports name@N as an alias, for
callers that link by the decorated name. The import library is written with
dlltool -k from the decorated names alone: programs compiled against tovrin.h
(which refer to name@N) import the plain name, and a caller that declares a
function without __stdcall fails to link instead of unbalancing its stack at
run time.
"""

import api_description

ARCHITECTURES = ("x86", "x64")


def _head(desc):
    return f"; Exports of {desc['dll']}, written from the API description.\n" \
           f"LIBRARY {desc['dll']}\nEXPORTS\n"


def _decorated(desc, function):
    return f"{function['name']}@{api_description.x86_arg_bytes(desc, function)}"


def render_def(desc, architecture):
    lines = []
    for function in api_description.functions(desc):
        if architecture == "x86":
            lines += [f"    {function['name']} = {_decorated(desc, function)}",
                      f"    {_decorated(desc, function)}"]
        else:
            lines.append(f"    {function['name']}")
    return _head(desc) + "".join(line + "\n" for line in lines)


def render_import_def(desc):
    """x86 only: the decorated names, for dlltool --kill-at."""
    return _head(desc) + "".join(f"    {_decorated(desc, f)}\n"
                                 for f in api_description.functions(desc))
