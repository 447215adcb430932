"""Loads api/tovrin_api.json and refuses a description that is not self-consistent.

Every script in api/ reads the description through load(), so a malformed entry
fails once, here, with its place named, instead of producing odd bindings.
"""

import json
import re

# The composition of status messages, re-exported for the emitters and checks.
from status_readings import (CUT_MARK, GPIB_READING_INFIX, GPIB_READING_PREFIX,  # noqa: F401
                             INT32_MAX, INT32_MIN, MESSAGE_MAX, READING_JOIN, SCPI_CLASS_FIRST,
                             SCPI_CLASS_LAST, SCPI_ERROR_MAX, SCPI_ERROR_MIN,
                             SCPI_READING_PREFIX, cut_message, documented_values, gpib_reading,
                             range_reading, scpi_reading, scpi_readings, short_status_name,
                             status_message)

IDENTIFIER = re.compile(r"^[A-Za-z][A-Za-z0-9_]*$")
ARRAY_TYPES = {"int_array_out", "double_array_in", "double_array_out"}
# Arrays whose length is a count held in another parameter of the call.
COUNTED_ARRAY_TYPES = {"double_array_out"}
# Arrays the call reads: a fixed length, or an int parameter that counts them.
FIXED_OR_COUNTED_ARRAY_TYPES = {"double_array_in"}
# A status text goes into a caller's 150-byte buffer behind "error -108
# (COM_ERR_ARGUMENT): ", so it stays well below that.
STATUS_TEXT_MAX = 100
# Codes at or below this come from the serial-port layer (tovrin.h's overview).
SERIAL_PORT_CODES_MAX = -100
# An NI-488.2 error name: E and three capitals (EABO).
GPIB_ERROR_NAME = re.compile(r"^E[A-Z]{3}$")
# The only placeholders of a range's "each" text.
PLACEHOLDER = re.compile(r"\{[^}]*\}")
PLACEHOLDERS = {"{n}", "{nth}"}
GUID = re.compile(r"^\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}$")
# The choices of tovrin_init_gpib's timeout: the gpib_timeouts table as an enum.
GPIB_TIMEOUT_ENUM = "GpibTimeout"
# The parameter kinds that may carry bounds, and what their bounds are.
BOUNDED_TYPES = {"int": (int,), "double": (int, float)}
# A spelling of a choice: printable ASCII without blanks ("16.7", "ohm-per-m").
WORD = re.compile(r"^[!-~]+$")
# The documentation of a function (sentences) and of a parameter (a phrase):
# the bindings' doc comments, so they fit a tooltip.
FUNCTION_DOC_MAX = 300
PARAM_DOC_MAX = 120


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
    if param["type"] == "buffer" and length is not None:
        # A buffer of the caller's size: its size travels in an int of the same call.
        sizes = {p["name"]: p["type"] for p in function["params"]}
        _require(sizes.get(length) == "int", where,
                 "a buffer's length must name an int parameter of the same function")
    elif param["type"] in COUNTED_ARRAY_TYPES:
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
    _check_doc(where, param.get("doc"), PARAM_DOC_MAX, sentence=False)


def _check_doc(where, text, limit, sentence):
    """A doc text lands in C#, VBA and Python comments and in XML: one line
    of printable ASCII, nothing that ends a comment or escapes."""
    _require(isinstance(text, str) and text.strip() == text and text, where,
             "needs its \"doc\" text, without blanks around it")
    _require(len(text) <= limit, where, f"doc of {len(text)} characters, at most {limit}")
    _require(all(" " <= c <= "~" for c in text), where, "doc must be printable ASCII")
    for bad in ("*/", "`", "\\"):
        _require(bad not in text, where, f"doc must not hold {bad!r}")
    if sentence:
        _require(text[0].isupper() and text.endswith("."), where,
                 "a function's doc is sentences: a capital first, a full stop last")
    else:
        _require(not text.endswith("."), where, "a parameter's doc is a phrase, without a full stop")


def _check_function(types, group, function, seen):
    where = function.get("name", "?")
    _require(re.match(r"^tovrin_[A-Za-z0-9_]+$", where), where, "name must start with tovrin_")
    _require(where not in seen, where, "function listed twice")
    _require(isinstance(function.get("help"), str) and function["help"], where, "help text missing")
    _check_doc(where, function.get("doc"), FUNCTION_DOC_MAX, sentence=True)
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


def _check_status_text(where, text):
    _require(isinstance(text, str) and text, where, "text missing")
    _require(len(text) <= STATUS_TEXT_MAX, where,
             f"text of {len(text)} characters, at most {STATUS_TEXT_MAX} fit")
    # The texts land in C comments, C++ strings and a Markdown table.
    _require(all(" " <= c <= "~" for c in text), where, "text must be printable ASCII")
    for bad in ("*/", "|", "`", "\\"):
        _require(bad not in text, where, f"text must not hold {bad!r}")


def _check_status(desc, taken):
    _check_named_values(desc["status_codes"], "status code", taken)
    values = {}
    for code in desc["status_codes"]:
        _check_status_text(code["name"], code.get("text"))
        _require(code["value"] not in values, code["name"],
                 f"value {code['value']} is also {values.get(code['value'])}")
        values[code["value"]] = code["name"]
    # The C++ table cannot hold an empty array; the argument checks are always a range.
    _require(desc["status_ranges"], "status_ranges", "empty")
    spans = []
    for entry in desc["status_ranges"]:
        first, last = entry.get("from"), entry.get("to")
        where = f"status range {first}..{last}"
        _require(all(isinstance(v, int) and not isinstance(v, bool) for v in (first, last)),
                 where, "from and to must be integers")
        _require(INT32_MIN <= first <= last <= INT32_MAX, where, "needs from <= to, 32-bit")
        _check_status_text(where, entry.get("text"))
        inside = sorted(v for v in values if first <= v <= last)
        _require(not inside, where, f"holds the named code {inside[0] if inside else ''}")
        for other_first, other_last in spans:
            _require(last < other_first or first > other_last, where,
                     f"overlaps {other_first}..{other_last}")
        spans.append((first, last))
        if "base" in entry:
            # A name for the value the range's codes are counted from, never returned itself.
            _check_named_values([entry["base"]], "status base", taken)
            _require(entry["base"]["value"] < first, where, "base must lie below the range")
        each = entry.get("each")
        _require(isinstance(each, str), where, "needs 'each', the text of one of its codes")
        for placeholder in PLACEHOLDER.findall(each):
            _require(placeholder in PLACEHOLDERS, where,
                     f"'each' holds {placeholder}; only {sorted(PLACEHOLDERS)} are replaced")
        for value in (first, last):
            _check_status_text(f"{where} 'each' for {value}", range_reading(entry, value))
    _check_status_text("status_other_text", desc.get("status_other_text"))


def _check_scpi_errors(desc):
    seen = set()
    for entry in desc["scpi_errors"]:
        value = entry.get("value")
        where = f"scpi error {value}"
        _require(isinstance(value, int) and not isinstance(value, bool)
                 and SCPI_ERROR_MIN <= value <= SCPI_ERROR_MAX, where,
                 f"value must be an integer in {SCPI_ERROR_MIN}..{SCPI_ERROR_MAX}")
        _require(value not in seen, where, "listed twice")
        _check_status_text(where, entry.get("text"))
        seen.add(value)
    for head in range(SCPI_CLASS_LAST, SCPI_CLASS_FIRST - 1, -100):
        _require(head in seen, "scpi_errors", f"the class head {head} is missing")


def _check_gpib_errors(desc):
    seen = set()
    for entry in desc["gpib_errors"]:
        value = entry.get("value")
        where = f"gpib error {value}"
        _require(isinstance(value, int) and not isinstance(value, bool) and 0 <= value <= 99,
                 where, "value must be an integer in 0..99")
        _require(value not in seen, where, "listed twice")
        _require(GPIB_ERROR_NAME.match(entry.get("name", "")), where,
                 "name must be an NI-488.2 error name (E and three capitals)")
        _check_status_text(where, entry.get("text"))
        seen.add(value)


def _check_gpib_timeouts(desc):
    # NI-488.2's time-out codes: TNONE (0, no time-out) and T10us .. T1000s,
    # each a real duration, longer than the code before it.
    previous = 0.0
    for index, entry in enumerate(desc["gpib_timeouts"]):
        where = f"gpib time-out {entry.get('name', '?')}"
        _require(entry.get("value") == index, where, f"value must be {index}: codes in order")
        _require(re.match(r"^(TNONE|T\d+(us|ms|s))$", entry.get("name", "")), where,
                 "name must be TNONE or T<number><us|ms|s>")
        seconds = entry.get("seconds")
        if index == 0:
            _require(seconds is None, where, "TNONE waits without end: seconds must be null")
            continue
        _require(isinstance(seconds, (int, float)) and seconds > previous, where,
                 "seconds must be a number above the code before")
        previous = seconds


def _is_number(value, kinds):
    return isinstance(value, kinds) and not isinstance(value, bool)


def _check_enums(desc):
    constants = {c["name"]: c["value"] for c in desc["constants"]}
    seen = set()
    for entry in desc["enums"]:
        name = entry.get("name", "")
        where = f"enum {name or '?'}"
        _require(IDENTIFIER.match(name), where, "name is not an identifier")
        _require(name != GPIB_TIMEOUT_ENUM, where,
                 f"{GPIB_TIMEOUT_ENUM} is the gpib_timeouts table; it needs no entry")
        _require(name not in seen, where, "enum listed twice")
        seen.add(name)
        _require(isinstance(entry.get("help"), str) and entry["help"], where, "help text missing")
        _require(entry.get("values"), where, "no values")
        members, values = set(), {}
        # Names first, so that a word is blamed on the member that lists it.
        spellings = {m.get("name", "").lower(): m.get("name") for m in entry["values"]}
        for member in entry["values"]:
            mname = member.get("name", "")
            mwhere = f"{where}.{mname or '?'}"
            _require(IDENTIFIER.match(mname), mwhere, "name is not an identifier")
            _require(spellings[mname.lower()] == mname, mwhere,
                     f"name differs only in letter case from {spellings[mname.lower()]}")
            _require(mname not in members, mwhere, "member listed twice")
            members.add(mname)
            # A value the header names comes from its constant; one it only
            # documents (the constant current) is given as a number.
            _require(("constant" in member) != ("value" in member), mwhere,
                     "needs either a constant or a value")
            if "constant" in member:
                _require(member["constant"] in constants, mwhere,
                         f"constant {member['constant']!r} is not among the constants")
                value = constants[member["constant"]]
            else:
                value = member["value"]
                _require(_is_number(value, int) and INT32_MIN <= value <= INT32_MAX, mwhere,
                         "value must be a 32-bit integer")
            _require(value not in values, mwhere, f"value {value} is also {values.get(value)}")
            values[value] = mname
            words = member.get("words")
            _require(isinstance(words, list), mwhere, "words must be a list")
            for word in words:
                _require(isinstance(word, str) and WORD.match(word), mwhere,
                         f"word {word!r} is not printable ASCII without blanks")
                owner = spellings.setdefault(word.lower(), mname)
                _require(owner == mname, mwhere, f"word {word!r} also names {owner}")


def _check_param_values(desc):
    enums = {e["name"] for e in desc["enums"]} | {GPIB_TIMEOUT_ENUM}
    used = set()
    for function in functions(desc):
        for param in function["params"]:
            where = f"{function['name']}({param['name']})"
            kinds = BOUNDED_TYPES.get(param["type"])
            bounds = [param[key] for key in ("min", "max") if key in param]
            if "choices" in param:
                _require(param["type"] == "int", where, "only an int takes choices")
                _require(not bounds, where, "choices and bounds exclude each other")
                _require(param["choices"] in enums, where,
                         f"choices {param['choices']!r} names no enum")
                used.add(param["choices"])
            if not bounds:
                continue
            _require(kinds is not None and param["direction"] == "in", where,
                     "only an int or double input has bounds")
            for bound in bounds:
                _require(_is_number(bound, kinds) and INT32_MIN <= bound <= INT32_MAX, where,
                         f"bound {bound!r} is no {param['type']} of 32-bit range")
            _require(len(bounds) == 1 or param["min"] <= param["max"], where,
                     "min must not exceed max")
    unused = sorted(enums - used)
    _require(not unused, "enums", f"no parameter takes {', '.join(unused)}")


GPIB_CALL_TYPES = {"int", "long", "const void*", "void*", "char*"}
GPIB_CALL_UNLOADED = {"-1", "ERR", "EDVR", "0"}


def _check_gpib_calls(desc):
    # The NI-488.2 calls the driver makes, with linux-gpib's C signatures:
    # operations (with parameters, returning ibsta or a descriptor) first,
    # then the two reports of the last call.
    seen = set()
    reports_began = False
    for call in desc["gpib_calls"]:
        name = call.get("name", "?")
        where = f"gpib call {name}"
        _require(re.match(r"^ib[a-z]+$", name), where, "name must be ib<lower case>")
        _require(name not in seen, where, "listed twice")
        seen.add(name)
        _require(re.match(r"^[A-Za-z]+$", call.get("symbol", "")), where, "symbol missing")
        _require(call.get("returns") in ("int", "long"), where, "returns must be int or long")
        _require(call.get("unloaded") in GPIB_CALL_UNLOADED, where,
                 f"unloaded must be one of {sorted(GPIB_CALL_UNLOADED)}")
        _require(isinstance(call.get("doc"), str) and call["doc"], where, "doc missing")
        params = call.get("params")
        _require(isinstance(params, list), where, "params must be a list")
        if not params:
            reports_began = True
        else:
            _require(not reports_began, where, "operations come before the reports")
        for param in params:
            _require(param.get("type") in GPIB_CALL_TYPES, where,
                     f"parameter type must be one of {sorted(GPIB_CALL_TYPES)}")
            _require(re.match(r"^[a-z_]+$", param.get("name", "")), where,
                     "parameter name must be lower case")


def _check_messages(desc):
    # Every value the description documents has its whole message in a
    # caller's buffer; only values nobody documents may need the cut.
    for value in documented_values(desc):
        message = status_message(desc, value, cut=False)
        _require(len(message) <= MESSAGE_MAX, f"message of {value}",
                 f"{len(message)} characters, at most {MESSAGE_MAX} fit: {message!r}")


def validate(desc):
    for key in ("library", "dll", "type_library", "type_library_id", "type_library_version",
                "type_library_help", "constants_module", "constants_help", "types", "groups",
                "constants", "status_codes", "status_ranges", "status_other_text", "scpi_errors",
                "gpib_errors", "gpib_timeouts", "gpib_calls", "enums"):
        _require(key in desc, "description", f"missing {key!r}")
    _require(GUID.match(desc["type_library_id"]), "type_library_id",
             "must be a GUID in braces, upper case: {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}")
    _require(re.match(r"^\d+\.\d+$", desc["type_library_version"]), "type_library_version",
             "must be MAJOR.MINOR")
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
    _check_status(desc, taken)
    _check_scpi_errors(desc)
    _check_gpib_errors(desc)
    _check_gpib_timeouts(desc)
    _check_gpib_calls(desc)
    _check_enums(desc)
    _check_param_values(desc)
    _check_messages(desc)


def load(path):
    with open(path, encoding="utf-8") as handle:
        desc = json.load(handle)
    validate(desc)
    return desc


def functions(desc):
    """Every function in description order, extensions included."""
    return [f for g in desc["groups"] for f in g["functions"]]


def enum_members(desc, name):
    """The members of a choice enum in order, each with name, value and words:
    an entry of enums, or GpibTimeout (the gpib_timeouts table, each code
    with its seconds)."""
    if name == GPIB_TIMEOUT_ENUM:
        return [{"name": t["name"], "value": t["value"], "words": [], "seconds": t["seconds"]}
                for t in desc["gpib_timeouts"]]
    constants = {c["name"]: c["value"] for c in desc["constants"]}
    entry = next(e for e in desc["enums"] if e["name"] == name)
    return [{"name": m["name"], "words": m["words"],
             "value": constants[m["constant"]] if "constant" in m else m["value"]}
            for m in entry["values"]]


def is_flag(param):
    """An int that takes 0 or 1 and no named choices: off or on."""
    return (param["type"] == "int" and "choices" not in param
            and param.get("min") == 0 and param.get("max") == 1)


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


def buffer_size(desc, param):
    """The least bytes of a buffer parameter, or None when the call's own
    size parameter (param["length"]) gives it."""
    if param.get("length") is not None:
        return None
    return desc["types"]["buffer"]["min_length"]


def array_size_note(function, param):
    """How many elements the caller's array must hold, in words."""
    length = param["length"]
    if isinstance(length, int):
        return f"at least {length} elements"
    counter = next(p for p in function["params"] if p["name"] == length)
    if counter["direction"] == "in":
        return f"at least {length} elements"
    return f"room for every value the call can return; {length} receives the count"


def _row_order(row):
    # Success, the argument checks, the driver's and the instrument's codes
    # upwards, then what no row names, then the serial-port layer downwards.
    if row["kind"] == "other":
        return (3, 0)
    value = row["value"] if row["kind"] == "code" else (
        row["last"] if row["last"] < 0 else row["first"])
    if value == 0:
        return (0, 0)
    if value > 0:
        return (2, value)
    if value > SERIAL_PORT_CODES_MAX:
        return (1, -value)
    return (4, -value)


def status_rows(desc):
    """The status table in reading order: each row a named code, a range of
    codes sharing a text (with the name of its base, if any) or, once, the
    text of every other code. The header, the README and the C++ table all
    list the codes in this order. A row's doc_text is what the documents
    show: its text with the other readings of its value (a serial-port code
    is also a SCPI error number from other calls)."""
    rows = [{"kind": "code", "name": c["name"], "value": c["value"], "text": c["text"],
             "doc_text": READING_JOIN.join([c["text"]] + scpi_readings(desc, c["value"]))}
            for c in desc["status_codes"]]
    rows += [{"kind": "range", "first": r["from"], "last": r["to"], "base": r.get("base"),
              "text": r["text"], "doc_text": r["text"], "each": r["each"]}
             for r in desc["status_ranges"]]
    iberrs = [e["value"] for e in desc["gpib_errors"] if e["value"] != 0]
    rows.append({"kind": "other", "text": desc["status_other_text"],
                 "doc_text": f"{desc['status_other_text']}; {min(iberrs)} .. {max(iberrs)} also an "
                             f"NI-488.2 iberr code from the wait of tovrin_meas_read"})
    return sorted(rows, key=_row_order)


def range_label(row, separator=" .. "):
    """A range as a reader counts it: from the end nearest zero."""
    first, last = row["first"], row["last"]
    return f"{last}{separator}{first}" if last < 0 else f"{first}{separator}{last}"


def status_constants(desc):
    """Every status name the header defines, in table order: the codes and the
    bases of ranges, each with the text a binding shows beside it."""
    constants = []
    for row in status_rows(desc):
        if row["kind"] == "code":
            constants.append(dict(row, text=row["doc_text"]))
        elif row["kind"] == "range" and row["base"]:
            constants.append({"name": row["base"]["name"], "value": row["base"]["value"],
                              "text": f"{range_label(row)}: {row['text']}"})
    return constants
