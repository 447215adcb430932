"""Loads api/tovrin_api.json and refuses a description that is not self-consistent.

Every script in api/ reads the description through load(), so a malformed entry
fails once, here, with its place named, instead of producing odd bindings.
"""

import json
import re

IDENTIFIER = re.compile(r"^[A-Za-z][A-Za-z0-9_]*$")
ARRAY_TYPES = {"int_array_out", "double_array_in", "double_array_out"}
# Arrays whose length is a count held in another parameter of the call.
COUNTED_ARRAY_TYPES = {"double_array_out"}
# Arrays the call reads: a fixed length, or an int parameter that counts them.
FIXED_OR_COUNTED_ARRAY_TYPES = {"double_array_in"}
INT32_MIN, INT32_MAX = -(2**31), 2**31 - 1


class DescriptionError(Exception):
    pass


def _require(condition, where, message):
    if not condition:
        raise DescriptionError(f"{where}: {message}")


def _check_param(types, function, param, names):
    where = f"{function['name']}({param.get('name', '?')})"
    _require(IDENTIFIER.match(param.get("name", "")), where, "parameter name is not an identifier")
    _require(param["name"] not in names, where, "parameter name used twice")
    _require(param.get("type") in types, where, f"unknown type {param.get('type')!r}")
    expected = types[param["type"]]["direction"]
    _require(param.get("direction") == expected, where,
             f"direction {param.get('direction')!r}, but type {param['type']} is {expected!r}")
    length = param.get("length")
    if param["type"] in COUNTED_ARRAY_TYPES:
        counts = {p["name"]: p["type"] for p in function["params"]}
        _require(counts.get(length) in ("int", "int_out"), where,
                 "length must name an int or int_out parameter of the same function")
    elif param["type"] in FIXED_OR_COUNTED_ARRAY_TYPES and isinstance(length, str):
        counts = {p["name"]: p["type"] for p in function["params"]}
        _require(counts.get(length) == "int", where,
                 "length must be a positive number or name an int parameter of the same function")
    elif param["type"] in ARRAY_TYPES:
        _require(isinstance(length, int) and length > 0, where, "length must be a positive number")
    else:
        _require(length is None, where, "only arrays have a length")


def _check_function(types, group, function, seen):
    where = function.get("name", "?")
    _require(re.match(r"^tovrin_[A-Za-z0-9_]+$", where), where, "name must start with tovrin_")
    _require(where not in seen, where, "function listed twice")
    _require(isinstance(function.get("help"), str) and function["help"], where, "help text missing")
    _require(function.get("params"), where, "no parameters")
    _require(bool(function.get("extension")) == bool(group.get("extension")), where,
             "extension flag differs from its group's")
    names = set()
    for param in function["params"]:
        _check_param(types, function, param, names)
        names.add(param["name"])


def _check_named_values(entries, kind, taken):
    for entry in entries:
        name = entry.get("name", "")
        _require(IDENTIFIER.match(name), f"{kind} {name!r}", "name is not an identifier")
        _require(name not in taken, name, "name used twice")
        value = entry.get("value")
        is_int = isinstance(value, int) and not isinstance(value, bool)
        _require(is_int, name, "value must be an integer")
        _require(INT32_MIN <= value <= INT32_MAX, name, "value outside 32-bit signed range")
        taken.add(name)


def validate(desc):
    for key in ("library", "dll", "type_library", "constants_module", "types", "groups",
                "constants", "status_codes"):
        _require(key in desc, "description", f"missing {key!r}")
    for name, kind in desc["types"].items():
        for field in ("c", "direction", "x86_bytes"):
            _require(field in kind, f"type {name}", f"missing {field!r}")
    seen = set()
    for group in desc["groups"]:
        gname = group.get("name", "?")
        _require(group.get("help"), f"group {gname}", "help text missing")
        _require(group.get("functions"), f"group {gname}", "no functions")
        for function in group["functions"]:
            _check_function(desc["types"], group, function, seen)
            seen.add(function["name"])
    taken = set()
    _check_named_values(desc["constants"], "constant", taken)
    _check_named_values(desc["status_codes"], "status code", taken)
    for code in desc["status_codes"]:
        _require(isinstance(code.get("text"), str) and code["text"], code["name"], "text missing")


def load(path):
    with open(path, encoding="utf-8") as handle:
        desc = json.load(handle)
    validate(desc)
    return desc


def functions(desc):
    """Every function in description order, extensions included."""
    return [f for g in desc["groups"] for f in g["functions"]]


def c_type(desc, param):
    return desc["types"][param["type"]]["c"]


def x86_arg_bytes(desc, function):
    """Bytes of arguments on the x86 stack: the N of a __stdcall name@N."""
    return sum(desc["types"][p["type"]]["x86_bytes"] for p in function["params"])


def group_title(group):
    """The group's name, with its help text when that says more."""
    if group["help"] == group["name"]:
        return group["name"]
    return f"{group['name']}: {group['help']}"


def array_size_note(function, param):
    """How many elements the caller's array must hold, in words."""
    length = param["length"]
    if isinstance(length, int):
        return f"at least {length} elements"
    counter = next(p for p in function["params"] if p["name"] == length)
    if counter["direction"] == "in":
        return f"at least {length} elements"
    return f"room for every value the call can return; {length} receives the count"
