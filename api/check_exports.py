#!/usr/bin/env python3
"""check_exports.py [--nm NM] [--objdump OBJDUMP] LIBRARY JSON

Fails unless the library exports exactly the description's functions, no more
and no less. An ELF shared library is read with `nm -D --defined-only`, a PE
DLL with `objdump -p` (its export name table). A DLL may also carry the
__stdcall decorated alias name@N beside a function, where N is the size of the
function's arguments on the x86 stack; the undecorated name is required, as
that is the entry the type library and Declare statements name.
"""

import argparse
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
import api_description


def run(tool, *args):
    result = subprocess.run([tool, *args], capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"{tool} {' '.join(args)} failed: {result.stderr.strip()}")
    return result.stdout


def elf_exports(path, nm):
    names = []
    for line in run(nm, "-D", "--defined-only", path).splitlines():
        fields = line.split()
        # Version definitions show as absolute symbols; they are not exports.
        if len(fields) < 2 or fields[-2] == "A":
            continue
        names.append(re.sub(r"@.*$", "", fields[-1]))
    return names


def pe_exports(path, objdump):
    names, in_table = [], False
    for line in run(objdump, "-p", path).splitlines():
        if line.startswith("[Ordinal/Name Pointer] Table"):
            in_table = True
        elif in_table and re.match(r"^\s*\[\s*\d+\]", line):
            names.append(line.split()[-1])
        elif in_table:
            break
    return names


def library_format(path):
    with open(path, "rb") as handle:
        magic = handle.read(4)
    if magic == b"\x7fELF":
        return "elf"
    if magic[:2] == b"MZ":
        return "pe"
    raise RuntimeError(f"{path}: neither an ELF shared library nor a PE DLL")


def compare(desc, exported, allow_decorated):
    expected = {f["name"]: api_description.x86_arg_bytes(desc, f)
                for f in api_description.functions(desc)}
    problems, plain = [], set()
    for name in exported:
        base, at, suffix = name.partition("@")
        if not at:
            if name not in expected:
                problems.append(f"{name}: exported, not in the description")
            plain.add(name)
        elif not allow_decorated or base not in expected:
            problems.append(f"{name}: exported, not in the description")
        elif suffix != str(expected[base]):
            problems.append(f"{name}: decorated with @{suffix}, the arguments of {base} "
                            f"take {expected[base]} bytes")
    for name in expected:
        if name not in plain:
            problems.append(f"{name}: in the description, not exported")
    return problems


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--nm", default="nm")
    parser.add_argument("--objdump", default="objdump")
    parser.add_argument("library")
    parser.add_argument("json")
    args = parser.parse_args(argv[1:])
    try:
        desc = api_description.load(args.json)
        kind = library_format(args.library)
        if kind == "elf":
            exported = elf_exports(args.library, args.nm)
        else:
            exported = pe_exports(args.library, args.objdump)
    except (OSError, ValueError, RuntimeError, api_description.DescriptionError) as error:
        print(error, file=sys.stderr)
        return 1
    problems = compare(desc, exported, allow_decorated=(kind == "pe"))
    for problem in problems:
        print(f"{args.library}: {problem}", file=sys.stderr)
    if problems:
        return 1
    print(f"{args.library}: exports match the description "
          f"({len(api_description.functions(desc))} functions)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
