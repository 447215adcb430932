"""Tovrin.bas: Declare statements and constants for VBA (Office macros).

The argument values come twice: as the constants of tovrin.h and as Enums
named as in C# (MeasurementRange, GpibTimeout). The declarations are written twice, with PtrSafe under VBA7 (32- and 64-bit
Office 2010 and later) and without it for older hosts. The file uses CR LF:
the VBA editor misreads a module imported with bare line feeds.
"""

import api_description
import emit_csharp_enums

# VBA spelling of each parameter kind: passing mode and type.
VBA_TYPES = {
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

# Words VBA reserves; a parameter or constant named so would not compile.
RESERVED = {w.lower() for w in """AddressOf Alias And Any As Attribute Boolean ByRef Byte ByVal Call
Case CDecl Close Const Currency Date Declare DefBool DefByte DefCur DefDate DefDbl DefInt DefLng
DefLngLng DefLngPtr DefObj DefSng DefStr DefVar Dim Do Double Each Else ElseIf Empty End EndIf
Enum Eqv Erase Event Exit False For Friend Function Get Global GoSub GoTo If Imp Implements In
Input Integer Is LBound Let Lib Like Lock Long LongLong LongPtr Loop LSet Me Mod New Next Not
Nothing Null On Open Option Optional Or ParamArray Preserve Print Private PtrSafe Public Put
RaiseEvent ReDim Rem Resume Return RSet Seek Select Set Single Static Step Stop String Sub Then
To True Type TypeOf UBound Unlock Until Variant Wend While With WithEvents Write Xor""".split()}


class VbaNameError(Exception):
    pass


def checked(name):
    if name.lower() in RESERVED:
        raise VbaNameError(f"{name} is a reserved word in VBA")
    return name


def enums(desc):
    """Each choice as a VBA Enum, named as in C# (MeasurementRange, GpibTimeout):
    (name, help, [(member, value)]). VBA knows an Enum's members without
    their Enum's name, so each member carries it: MeasurementRangeR2m."""
    found = []
    for name, help_text in [(e["name"], e["help"]) for e in desc["enums"]] + [
            (api_description.GPIB_TIMEOUT_ENUM, "the NI-488.2 time-out codes of tovrin_init_gpib")]:
        vba_name = emit_csharp_enums.enum_name(name)
        members = [(vba_name + emit_csharp_enums.member_name(m["name"]), m["value"])
                   for m in api_description.enum_members(desc, name)]
        found.append((vba_name, help_text, members))
    return found


def enum_lines(desc):
    lines = []
    for name, help_text, members in enums(desc):
        lines += ["", f"' {help_text}", f"Public Enum {checked(name)}"]
        lines += [f"    {checked(member)} = {value}" for member, value in members]
        lines.append("End Enum")
    return lines


def module_names_distinct(desc):
    """VBA compares names without case: two module-level names must differ in more than that."""
    seen = {}
    names = [c["name"] for c in desc["constants"] + api_description.status_constants(desc)]
    names += [f["name"] for f in api_description.functions(desc)]
    names += [n for name, _, members in enums(desc) for n in [name] + [m for m, _ in members]]
    for name in names:
        if name.lower() in seen:
            raise VbaNameError(f"{name} and {seen[name.lower()]} are one name in VBA")
        seen[name.lower()] = name


def param_notes(desc, function):
    notes = []
    for param in function["params"]:
        name, kind = param["name"], param["type"]
        if kind == "buffer":
            size = api_description.buffer_size(desc, param)
            if size is None:
                notes.append(f"' {name}: pre-size it, {name} = String$(4096, vbNullChar), "
                             f"and pass Len({name}) in {param['length']}")
            else:
                notes.append(f"' {name}: pre-size it, {name} = String$({size}, vbNullChar)")
        elif kind in api_description.ARRAY_TYPES:
            size = api_description.array_size_note(function, param)
            notes.append(f"' {name}: pass the first element, {name}(0), of a "
                         f"{VBA_TYPES[kind][1]} array with {size}")
    return notes


def declaration(desc, function, ptr_safe):
    keyword = "Declare PtrSafe Function" if ptr_safe else "Declare Function"
    params = [f"{VBA_TYPES[p['type']][0]} {checked(p['name'])} As {VBA_TYPES[p['type']][1]}"
              for p in function["params"]]
    lines = [f'    Public {keyword} {function["name"]} Lib "{desc["dll"]}" ( _']
    lines += [f"        {p}, _" for p in params[:-1]]
    lines.append(f"        {params[-1]}) As Long")
    return lines


def declarations(desc, ptr_safe):
    lines = []
    for group in desc["groups"]:
        lines += ["", f"    ' {api_description.group_title(group)}"]
        for function in group["functions"]:
            lines.append(f"    ' {function['help']}")
            lines += ["    " + note for note in param_notes(desc, function)]
            lines += declaration(desc, function, ptr_safe)
    return lines


def render(desc):
    module_names_distinct(desc)
    out = [
        'Attribute VB_Name = "Tovrin"',
        "' Generated by api/generate_bindings.py from api/tovrin_api.json; do not edit.",
        f"' The functions and constants of {desc['dll']}. Every function returns a Long status.",
        "Option Explicit",
        "",
        f"' {desc['constants_module']}",
    ]
    out += [f"Public Const {checked(c['name'])} As Long = {c['value']}" for c in desc["constants"]]
    out += ["", "' Status codes"]
    out += [f"Public Const {checked(c['name'])} As Long = {c['value']}  ' {c['text']}"
            for c in api_description.status_constants(desc)]
    out += enum_lines(desc)
    out += ["", "#If VBA7 Then"]
    out += declarations(desc, ptr_safe=True)
    out += ["", "#Else"]
    out += declarations(desc, ptr_safe=False)
    out += ["", "#End If", ""]
    return "\r\n".join(out)
