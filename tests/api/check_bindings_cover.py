#!/usr/bin/env python3
"""check_bindings_cover.py JSON DIR: reads Tovrin.cs, TovrinEnums.cs and
Tovrin.bas in DIR back and fails unless every function of the description is
declared in Tovrin.cs and Tovrin.bas, with its parameters in order, each with
its name and the kind the description gives it, the calling settings callers
depend on, and every constant with its value; and every choice (the enums and
the NI-488.2 time-out codes) is an enum of TovrinEnums.cs and of Tovrin.bas
with its members' values in order. Nothing else may be declared.
"""

import os
import re
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "api"))
import api_description  # noqa: E402
import emit_csharp_enums  # noqa: E402

# What each C# parameter spelling means.
CSHARP_KINDS = {
    "int": "int",
    "double": "double",
    "string": "text",
    "StringBuilder": "buffer",
    "out int": "int_out",
    "out double": "double_out",
    "[Out] int[]": "int_array_out",
    "[In] double[]": "double_array_in",
    "[Out] double[]": "double_array_out",
}
CSHARP_IMPORT = re.compile(
    r'\[DllImport\((?P<settings>[^\]]*)\)\]\s*public static extern int (?P<name>\w+)'
    r"\((?P<params>[^)]*)\);")
CSHARP_PARAM = re.compile(
    r"\s*(?P<spelling>(?:\[(?:In|Out)\] )?(?:out |ref )?\w+(?:\[\])?) @?(?P<name>\w+)\s*")
CSHARP_SETTINGS = ['"tovrin.dll"', "CallingConvention = CallingConvention.StdCall",
                   "CharSet = CharSet.Ansi", "ExactSpelling = true"]

# VBA cannot tell a buffer from a text or an array from a single variable:
# those pairs share a spelling and the module's comments tell them apart.
VBA_KINDS = {
    "int": ("ByVal", "Long"),
    "double": ("ByVal", "Double"),
    "text": ("ByVal", "String"),
    "buffer": ("ByVal", "String"),
    "int_out": ("ByRef", "Long"),
    "double_out": ("ByRef", "Double"),
    "int_array_out": ("ByRef", "Long"),
    "double_array_in": ("ByRef", "Double"),
    "double_array_out": ("ByRef", "Double"),
}
VBA_DECLARE = re.compile(
    r"(?P<comments>(?:^[ \t]*'[^\n]*\n)*)^[ \t]*Public Declare (?P<ptrsafe>PtrSafe )?Function "
    r'(?P<name>\w+) Lib "(?P<lib>[^"]+)" \((?P<params>[^)]*)\) As Long[ \t]*$', re.M)


def csharp_param(text):
    m = CSHARP_PARAM.fullmatch(text)
    if not m:
        return None, text
    return CSHARP_KINDS.get(m.group("spelling"), m.group("spelling")), m.group("name")


def read_csharp(text):
    functions = {}
    for m in CSHARP_IMPORT.finditer(text):
        settings = [s.strip() for s in m.group("settings").split(",")]
        params = [csharp_param(p) for p in m.group("params").split(",") if m.group("params")]
        start = text.rfind("/// <summary>", 0, m.start())
        functions.setdefault(m.group("name"), []).append(
            {"settings": settings, "params": params, "doc": text[start:m.start()]})
    constants = dict((n, int(v)) for n, v in
                     re.findall(r"public const int (\w+) = (-?\d+);", text))
    return functions, constants


def check_csharp(desc, text):
    problems = []
    if "public static class Tovrin" not in text:
        problems.append("Tovrin.cs: no public static class Tovrin")
    functions, constants = read_csharp(text)
    for function in api_description.functions(desc):
        name = function["name"]
        found = functions.pop(name, [])
        if len(found) != 1:
            problems.append(f"Tovrin.cs: {name} declared {len(found)} times")
            continue
        declared = found[0]
        if declared["settings"] != CSHARP_SETTINGS:
            problems.append(f"Tovrin.cs: {name}: DllImport settings {declared['settings']}")
        problems += compare_params("Tovrin.cs", function,
                                   [(kind, pname) for kind, pname in declared["params"]])
        for param in function["params"]:
            note = rf'<param name="{param["name"]}">[^<]*capacity of at least 150'
            if param.get("length"):
                note = rf'<param name="{param["name"]}">[^<]*capacity in {param["length"]}'
            if param["type"] == "buffer" and not re.search(note, declared["doc"]):
                problems.append(f"Tovrin.cs: {name}: {param['name']} lacks its capacity note")
    problems += [f"Tovrin.cs: {name} declared, not in the description" for name in functions]
    problems += compare_constants("Tovrin.cs", desc, constants)
    return problems


def compare_params(where, function, declared):
    want = [(p["type"], p["name"]) for p in function["params"]]
    if want == declared:
        return []
    return [f"{where}: {function['name']}: parameters {declared}, the description has {want}"]


def compare_constants(where, desc, declared):
    want = {c["name"]: c["value"]
            for c in desc["constants"] + api_description.status_constants(desc)}
    if want == declared:
        return []
    missing = sorted(set(want) - set(declared))
    extra = sorted(set(declared) - set(want))
    wrong = sorted(n for n in want if n in declared and want[n] != declared[n])
    return [f"{where}: constants missing {missing}, extra {extra}, wrong values {wrong}"]


def vba_param(text):
    m = re.fullmatch(r"\s*(ByVal|ByRef) (\w+) As (\w+)\s*", text)
    return (m.group(1), m.group(3), m.group(2)) if m else (None, None, text.strip())


def check_vba_branch(desc, branch, body):
    problems, found = [], {}
    for m in VBA_DECLARE.finditer(body):
        found.setdefault(m.group("name"), []).append(m)
    for function in api_description.functions(desc):
        name = function["name"]
        matches = found.pop(name, [])
        if len(matches) != 1:
            problems.append(f"Tovrin.bas ({branch}): {name} declared {len(matches)} times")
            continue
        m = matches[0]
        if bool(m.group("ptrsafe")) != (branch == "VBA7") or m.group("lib") != desc["dll"]:
            problems.append(f"Tovrin.bas ({branch}): {name}: wrong Declare form or library")
        declared = [vba_param(p) for p in m.group("params").split(",")]
        want = [VBA_KINDS[p["type"]] + (p["name"],) for p in function["params"]]
        if declared != want:
            problems.append(f"Tovrin.bas ({branch}): {name}: parameters {declared}, "
                            f"the description needs {want}")
        for param in function["params"]:
            buffer_note = (f"pass Len({param['name']}) in {param['length']}" if param.get("length")
                           else f"{param['name']} = String$(150, vbNullChar)")
            note = {"buffer": buffer_note,
                    "int_array_out": f"{param['name']}(0)",
                    "double_array_in": f"{param['name']}(0)",
                    "double_array_out": f"{param['name']}(0)"}.get(param["type"])
            if note and note not in m.group("comments"):
                problems.append(f"Tovrin.bas ({branch}): {name}: no note '{note}'")
    problems += [f"Tovrin.bas ({branch}): {n} declared, not in the description" for n in found]
    return problems


def wanted_enums(desc, prefixed):
    """Each choice's enum as the bindings name it, with its members and values
    in order; VBA's members carry their enum's name."""
    wanted = {}
    for name in [e["name"] for e in desc["enums"]] + [api_description.GPIB_TIMEOUT_ENUM]:
        enum = emit_csharp_enums.enum_name(name)
        wanted[enum] = [((enum if prefixed else "") + emit_csharp_enums.member_name(m["name"]),
                         m["value"]) for m in api_description.enum_members(desc, name)]
    return wanted


def compare_enums(where, wanted, declared):
    problems = [f"{where}: enum {name} missing" for name in wanted if name not in declared]
    problems += [f"{where}: enum {name} has {declared[name]}, the description {members}"
                 for name, members in wanted.items() if name in declared and declared[name] != members]
    return problems


def read_enums(text, opening, closing, member):
    found = {}
    for m in re.finditer(opening + r"(?P<name>\w+)\s*(?P<body>.*?)" + closing, text, re.S | re.M):
        found[m.group("name")] = [(n, int(v)) for n, v in re.findall(member, m.group("body"), re.M)]
    return found


def check_csharp_enums(desc, text):
    declared = read_enums(text, r"public enum ", r"\n    \}", r"^\s*(\w+) = (-?\d+),?$")
    return compare_enums("TovrinEnums.cs", wanted_enums(desc, prefixed=False), declared)


def check_vba(desc, raw):
    if b"\n" in raw.replace(b"\r\n", b""):
        return ["Tovrin.bas: lines must end in CR LF"]
    text = raw.decode("ascii").replace("\r\n", "\n").replace(" _\n", " ")
    text = re.sub(r"\( +", "(", re.sub(r" {2,}", " ", text))
    m = re.search(r"^#If VBA7 Then\n(?P<vba7>.*)^#Else\n(?P<older>.*)^#End If\n", text, re.S | re.M)
    if not text.startswith('Attribute VB_Name = "Tovrin"\n') or not m:
        return ["Tovrin.bas: module name or #If VBA7 / #Else / #End If frame missing"]
    constants = dict((n, int(v)) for n, v in
                     re.findall(r"^Public Const (\w+) As Long = (-?\d+)", text, re.M))
    declared = read_enums(text, r"^Public Enum ", r"^End Enum", r"^\s*(\w+) = (-?\d+)$")
    return (check_vba_branch(desc, "VBA7", m.group("vba7")) +
            check_vba_branch(desc, "before VBA7", m.group("older")) +
            compare_constants("Tovrin.bas", desc, constants) +
            compare_enums("Tovrin.bas", wanted_enums(desc, prefixed=True), declared))


def main(argv):
    if len(argv) != 3:
        print("usage: check_bindings_cover.py JSON DIR", file=sys.stderr)
        return 2
    desc = api_description.load(argv[1])
    with open(os.path.join(argv[2], "Tovrin.cs"), encoding="ascii") as handle:
        problems = check_csharp(desc, handle.read())
    with open(os.path.join(argv[2], "TovrinEnums.cs"), encoding="ascii") as handle:
        problems += check_csharp_enums(desc, handle.read())
    with open(os.path.join(argv[2], "Tovrin.bas"), "rb") as handle:
        problems += check_vba(desc, handle.read())
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        return 1
    print(f"Tovrin.cs and Tovrin.bas cover all {len(api_description.functions(desc))} functions "
          f"and {len(desc['constants']) + len(api_description.status_constants(desc))} constants, "
          f"TovrinEnums.cs and Tovrin.bas all {len(wanted_enums(desc, False))} enums")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
