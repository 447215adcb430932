#!/usr/bin/env python3
"""check_type_library.py JSON win32|win64 COMMAND...: runs COMMAND (the
type_library_dump program on tovrin.dll, under Wine when cross-compiling),
and compares the type library it prints with the API description JSON.

The expectations are worked out here from the JSON alone, not from the
generator's C++ tables, so that a fault in those tables or in the generator
that walks them shows as a difference. Prints one line per difference and
exits 1 if there is any.
"""

import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "api"))
import api_description  # noqa: E402

# The oleaut32 numbers a caller's tools see.
VT = {"VT_EMPTY": 0, "VT_I4": 3, "VT_R8": 5, "VT_PTR": 26, "VT_LPSTR": 30}
VT_NAMES = {number: name for name, number in VT.items()}
SYSKIND = {"win32": 1, "win64": 3}
TKIND_MODULE = 2
FUNC_STATIC = 3
INVOKE_FUNC = 1
CC_STDCALL = 4
VAR_CONST = 2
PARAMFLAG_FIN, PARAMFLAG_FOUT = 1, 2
LCID_NEUTRAL = 0

# How each C type of the header appears in the library: (vt, what a VT_PTR points to).
C_TYPES = {
    "int": ("VT_I4", "VT_EMPTY"),
    "double": ("VT_R8", "VT_EMPTY"),
    "const char*": ("VT_LPSTR", "VT_EMPTY"),
    "char*": ("VT_LPSTR", "VT_EMPTY"),
    "int*": ("VT_PTR", "VT_I4"),
    "double*": ("VT_PTR", "VT_R8"),
    "const double*": ("VT_PTR", "VT_R8"),
}
VT_FIELDS = {"vt", "pointee", "return", "value_vt"}


def unescape(text):
    return re.sub(r"\\(u[0-9a-f]{4}|.)",
                  lambda m: {"\\": "\\", "t": "\t", "n": "\n"}.get(m.group(1))
                  or chr(int(m.group(1)[1:], 16)), text)


def parse(dump):
    """The dump's lines as (kind, {field: text}) in order."""
    records = []
    for line in dump.splitlines():
        if not line.strip():
            continue
        kind, *fields = line.split("\t")
        records.append((kind, dict((k, unescape(v)) for k, v in
                                   (f.split("=", 1) for f in fields))))
    return records


def module_name(group_name):
    """A group's name as callers spell its module: "Cooling curve" -> "CoolingCurve"."""
    return "".join(w[0].upper() + w[1:] for w in re.split(r"[^A-Za-z0-9]+", group_name) if w)


def key_of(kind, fields):
    order = {"library": (), "module": ("index",), "function": ("module", "index"),
             "param": ("module", "function", "index"), "constant": ("module", "index")}
    if kind not in order:
        return (kind,) + tuple(sorted(fields.items()))
    return (kind,) + tuple(int(fields.get(k, -1)) for k in order[kind])


def expected(desc, syskind):
    """(key, where, fields) of every record the dump must hold, in its order."""
    records = []
    major, minor = desc["type_library_version"].split(".")
    groups = [g for g in desc["groups"] if not g.get("extension")]
    extensions = [g for g in desc["groups"] if g.get("extension")]
    modules = [(module_name(g["name"]), g["help"], g) for g in groups]
    modules.append((desc["constants_module"], desc["constants_help"], None))
    modules += [(module_name(g["name"]), g["help"], g) for g in extensions]
    records.append((("library",), "library", {
        "name": desc["type_library"], "help": desc["type_library_help"],
        "guid": desc["type_library_id"], "major": int(major), "minor": int(minor),
        "lcid": LCID_NEUTRAL, "syskind": SYSKIND[syskind], "modules": len(modules)}))
    for m, (name, help_text, group) in enumerate(modules):
        functions = group["functions"] if group else []
        constants = [] if group else desc["constants"]
        records.append((("module", m), f"module {m} ({name})", {
            "name": name, "help": help_text, "typekind": TKIND_MODULE,
            "functions": len(functions), "constants": len(constants)}))
        for f, function in enumerate(functions):
            fname = function["name"]
            records.append((("function", m, f), f"function {fname}", {
                "name": fname, "help": function["help"], "funckind": FUNC_STATIC,
                "invkind": INVOKE_FUNC, "callconv": CC_STDCALL, "return": VT["VT_I4"],
                "params": len(function["params"]),
                "names": ",".join([fname] + [p["name"] for p in function["params"]]),
                "dll": desc["dll"], "entry": fname, "exported": 1}))
            for p, param in enumerate(function["params"]):
                vt, pointee = C_TYPES[api_description.c_type(desc, param)]
                flag = PARAMFLAG_FIN if param["direction"] == "in" else PARAMFLAG_FOUT
                records.append((("param", m, f, p), f"function {fname} parameter {param['name']}",
                                {"vt": VT[vt], "pointee": VT[pointee], "direction": flag}))
        for c, constant in enumerate(constants):
            records.append((("constant", m, c), f"constant {constant['name']}", {
                "name": constant["name"], "varkind": VAR_CONST, "vt": VT["VT_I4"],
                "value_vt": VT["VT_I4"], "value": constant["value"]}))
    return records


def shown(field, value):
    if field in VT_FIELDS and str(value).lstrip("-").isdigit():
        return f"{value} ({VT_NAMES.get(int(value), '?')})"
    # Numbers read as numbers whether they came from the dump (text) or the
    # description; other texts are quoted.
    if isinstance(value, str) and not value.lstrip("-").isdigit():
        return f'"{value}"'
    return str(value)


def compare(desc, syskind, records):
    """Every difference between the dump's records and the description, as text."""
    problems = []
    found = {}
    for kind, fields in records:
        if kind == "error":
            problems.append(f"{fields.get('where')}: {fields.get('call')} failed with "
                            f"0x{int(fields.get('hresult', 0)) & 0xffffffff:08x}")
            continue
        if kind == "param":
            # Only the direction is the description's; other flags may come with it.
            fields = dict(fields, direction=int(fields.get("flags", 0)) &
                          (PARAMFLAG_FIN | PARAMFLAG_FOUT))
        found[key_of(kind, fields)] = fields
    wanted = expected(desc, syskind)
    for key, where, fields in wanted:
        if key not in found:
            problems.append(f"{where}: missing from the type library")
            continue
        have = found.pop(key)
        for field, want in fields.items():
            got = have.get(field)
            if got is None or str(got) != str(want):
                problems.append(f"{where}: {field} is {shown(field, got)}, "
                                f"expected {shown(field, want)}")
    for key, fields in found.items():
        label = fields.get("name") or " ".join(str(k) for k in key)
        problems.append(f"{key[0]} {label}: in the type library, not in the description")
    module_names = [f["name"] for _, _, f in wanted if f.get("typekind") == TKIND_MODULE]
    for name in module_names:
        if not re.fullmatch(r"[A-Za-z][A-Za-z0-9_]*", name) or module_names.count(name) > 1:
            problems.append(f"module {name}: not an identifier, or used twice")
    return problems


def run_dump(command):
    result = subprocess.run(command, capture_output=True, text=True, timeout=600)
    if result.returncode != 0:
        raise RuntimeError(f"{' '.join(command)} exited with {result.returncode}:\n"
                           f"{result.stdout}{result.stderr}")
    return parse(result.stdout)


def main(argv):
    if len(argv) < 4 or argv[2] not in SYSKIND:
        print("usage: check_type_library.py JSON win32|win64 COMMAND...", file=sys.stderr)
        return 2
    desc = api_description.load(argv[1])
    try:
        records = run_dump(argv[3:])
    except (OSError, RuntimeError, subprocess.TimeoutExpired) as error:
        print(error, file=sys.stderr)
        return 1
    problems = compare(desc, argv[2], records)
    for problem in problems:
        print(problem)
    if problems:
        print(f"type library: {len(problems)} difference(s) from {argv[1]}")
        return 1
    functions = sum(1 for kind, _ in records if kind == "function")
    modules = sum(1 for kind, _ in records if kind == "module")
    constants = sum(1 for kind, _ in records if kind == "constant")
    print(f"type library: {modules} modules, {functions} functions, {constants} constants "
          "as described")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
