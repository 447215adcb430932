"""TovrinMeter.cs: the safe C# layer over the P/Invoke class of Tovrin.cs.

A caller of Tovrin.cs sizes every text buffer and array itself, and a
StringBuilder or an int[] one element short lets the library write past it
into the managed heap. The Meter class sizes each of them from the
description: a StringBuilder of tovrin_MAX_CMD for a text output, an int[n]
for an array of n, arrays of the caller's bound for the bounded cooling-curve
read-out. Outputs come back as return values (several as a small result
struct), and every status other than TOVRIN_OK becomes a TovrinException.

Functions whose first parameter is the instrumentID become methods of a
Meter; one that writes an instrumentID opens a Meter (tovrin_init_gpib ->
Meter.OpenGpib); tovrin_close closes it; the rest are static methods.
"""

from xml.sax.saxutils import escape

import api_description
import emit_csharp
import emit_csharp_wrapper_text as text

HANDLE = "instrumentID"
CLOSER = "tovrin_close"
# What the description cannot say, written by hand in bindings/csharp/.
HAND_WRITTEN = {
    "tovrin_system_error": "its result is the meter's first error number, not only a status "
                           "(bindings/csharp/MeterSystemError.cs)",
}
# Library texts for an exception, each called only where the library exports it.
ERROR_TEXT = "tovrin_error_message"
ERROR_DETAIL = "tovrin_error_detail"

SCALAR_OUT = {"int_out": "int", "double_out": "double"}
RESULT_TYPES = {"int_out": "int", "double_out": "double", "buffer": "string",
                "int_array_out": "int[]", "double_array_out": "double[]"}
INPUT_TYPES = {"int": "int", "double": "double", "text": "string", "double_array_in": "double[]"}


class WrapperError(ValueError):
    pass


def pascal(name):
    """cool_read_RK -> CoolReadRK, numbers_ofValues -> NumbersOfValues."""
    return "".join(part[:1].upper() + part[1:] for part in name.split("_") if part)


def method_name(function):
    name = pascal(function["name"][len("tovrin_"):])
    if is_factory(function):
        if not function["name"].startswith("tovrin_init_"):
            raise WrapperError(f"{function['name']}: writes an instrumentID, but is no tovrin_init_")
        name = "Open" + name[len("Init"):]
    return name


def is_factory(function):
    return any(p["name"] == HANDLE and p["type"] == "int_out" for p in function["params"])


def is_instance(function):
    first = function["params"][0]
    return first["name"] == HANDLE and first["type"] == "int"


def unbounded_arrays(function):
    """Output arrays whose length only the call itself knows."""
    kinds = {p["name"]: p["type"] for p in function["params"]}
    return [p["name"] for p in function["params"] if p["type"] == "double_array_out"
            and kinds[p["length"]] == "int_out"]


def safe_call(function):
    """Where the safe layer makes the call, in words for the raw class's notes."""
    if unbounded_arrays(function):
        return "The Meter leaves this call out: no array can be sized for it beforehand."
    if function["name"] in HAND_WRITTEN:
        return "The Meter makes this call by hand."
    return f"Meter.{method_name(function)} sizes them itself."


def plan(desc, function):
    """How the wrapper calls the function: method parameters, prologue
    lines, call arguments and results, each in parameter order."""
    kinds = {p["name"]: p for p in function["params"]}
    counted_in = {}  # count parameter -> the first array it counts
    for p in function["params"]:
        if p["type"] == "double_array_in" and isinstance(p.get("length"), str):
            counted_in.setdefault(p["length"], p["name"])
    array_rooms = {p["length"] for p in function["params"] if p["type"] == "double_array_out"}
    # A text output may name the parameter that gives its size.
    buffer_rooms = {p["length"] for p in function["params"]
                    if p["type"] == "buffer" and isinstance(p.get("length"), str)}
    rooms = array_rooms | buffer_rooms
    counts = [p["name"] for p in function["params"] if p["type"] == "int_out"
              and p["name"] != HANDLE] if array_rooms else []
    if array_rooms and len(counts) != 1:
        raise WrapperError(f"{function['name']}: bounded output arrays need one int_out count")
    record_count = counts[0] if counts else None
    step = {"params": [], "checks": [], "locals": [], "args": [], "results": [], "docs": []}
    for index, param in enumerate(function["params"]):
        name, kind = param["name"], param["type"]
        ident = emit_csharp.identifier(name)
        if kind not in INPUT_TYPES and kind not in RESULT_TYPES:
            raise WrapperError(f"{function['name']}({name}): no wrapper for kind {kind!r}")
        if index == 0 and is_instance(function):
            step["locals"].append(f"int {ident} = Slot();")
            step["args"].append(ident)
        elif name in counted_in:
            step["args"].append(f"{emit_csharp.identifier(counted_in[name])}.Length")
        elif kind in INPUT_TYPES:
            step["params"].append(f"{INPUT_TYPES[kind]} {ident}")
            step["args"].append(ident)
            step["checks"] += input_checks(function, param, counted_in, rooms)
            step["docs"].append((name, input_note(function, param, rooms)))
        elif kind == "buffer":
            size = param.get("length", "Tovrin.tovrin_MAX_CMD")
            if isinstance(size, str) and size in kinds:
                if kinds[size]["type"] != "int":
                    raise WrapperError(f"{function['name']}({name}): sized by a non-int parameter")
                size = emit_csharp.identifier(size)
            step["locals"].append(f"var {ident} = new StringBuilder({size});")
            step["args"].append(ident)
            step["results"].append((name, "string", f"{ident}.ToString()"))
        elif kind in SCALAR_OUT:
            step["locals"].append(f"{SCALAR_OUT[kind]} {ident};")
            step["args"].append(f"out {ident}")
            if name != record_count and not (name == HANDLE and is_factory(function)):
                step["results"].append((name, SCALAR_OUT[kind], ident))
        elif kind == "int_array_out":
            step["locals"].append(f"var {ident} = new int[{param['length']}];")
            step["args"].append(ident)
            step["results"].append((name, "int[]", ident))
        else:  # double_array_out, bounded by an int parameter
            room = emit_csharp.identifier(param["length"])
            step["locals"].append(f"var {ident} = new double[{room}];")
            step["args"].append(ident)
            count = emit_csharp.identifier(record_count)
            step["results"].append((name, "double[]", f"Fit({ident}, {count})"))
    return step


def input_checks(function, param, counted_in, rooms):
    name, kind = param["name"], param["type"]
    ident = emit_csharp.identifier(name)
    if kind == "text":
        return [f'RequireText({ident}, "{name}");']
    if kind == "int" and name in rooms:
        return [f'RequireRoom({ident}, "{name}");']
    if kind != "double_array_in":
        return []
    length = param["length"]
    if isinstance(length, int):
        return [f'RequireArray({ident}, {length}, "{name}");']
    first = emit_csharp.identifier(counted_in[length])
    if first == ident:
        return [f'RequireArray({ident}, -1, "{name}");']
    return [f'RequireArray({ident}, {first}.Length, "{name}");']


def input_note(function, param, rooms):
    name, kind = param["name"], param["type"]
    if kind == "text":
        return "Not null."
    if kind == "int" and name in rooms:
        return "The room of the outputs it sizes: at most this many elements (0 or more)."
    if kind != "double_array_in":
        return None
    length = param["length"]
    if isinstance(length, int):
        return f"Exactly {length} values."
    first = next(p["name"] for p in function["params"]
                 if p.get("length") == length and p["type"] == "double_array_in")
    return "The values; their count is passed on." if first == name else \
        f"As many values as {first}."


def result_type(function, step):
    if len(step["results"]) == 0:
        return "void"
    if len(step["results"]) == 1:
        return step["results"][0][1]
    return method_name(function) + "Result"


def doc_lines(function, step, indent):
    lines = [f"{indent}/// <summary>{escape(function['help'])} ({function['name']}).</summary>"]
    for name, note in step["docs"]:
        if note:
            lines.append(f'{indent}/// <param name="{name}">{escape(note)}</param>')
    return lines


def method_lines(desc, function):
    step = plan(desc, function)
    name, call = function["name"], function["name"]
    static = "" if is_instance(function) else "static "
    returns = result_type(function, step)
    body = step["checks"] + step["locals"]
    invoke = f'Check("{name}", Tovrin.{call}({", ".join(step["args"])}));'
    if is_factory(function):
        returns, static = "Meter", "static "
        body += [invoke, f"var meter = new Meter({HANDLE});"]
        body += [f"meter.{pascal(r[0])} = {r[2]};" for r in step["results"]]
        body.append("return meter;")
    elif name == CLOSER:
        return closer_lines(function, step)
    else:
        body.append(invoke)
        if returns == "void":
            pass
        elif len(step["results"]) == 1:
            body.append(f"return {step['results'][0][2]};")
        else:
            body.append(f"return new {returns}({', '.join(r[2] for r in step['results'])});")
    lines = doc_lines(function, step, "        ")
    lines.append(f"        public {static}{returns} {method_name(function)}"
                 f"({', '.join(step['params'])})")
    lines.append("        {")
    lines += ["            " + line for line in body]
    lines.append("        }")
    return lines


def closer_lines(function, step):
    if step["params"] or step["results"]:
        raise WrapperError(f"{CLOSER}: expected to take the instrumentID alone")
    return text.CLOSER.substitute(function=CLOSER, help=escape(function["help"])).splitlines()


def result_struct(function, step):
    name = result_type(function, step)
    params = ", ".join(f"{t} {emit_csharp.identifier(n)}" for n, t, _ in step["results"])
    lines = ["", f"    /// <summary>What Meter.{method_name(function)} returns.</summary>",
             f"    public struct {name}", "    {"]
    for n, t, _ in step["results"]:
        lines.append(f"        /// <summary>The call's {n}.</summary>")
        lines.append(f"        public readonly {t} {pascal(n)};")
    lines += ["", f"        public {name}({params})", "        {"]
    lines += [f"            this.{pascal(n)} = {emit_csharp.identifier(n)};"
              for n, _, _ in step["results"]]
    lines += ["        }", "    }"]
    return lines


def meter_properties(desc, factories):
    """The outputs of the opening calls other than the instrumentID."""
    found = {}
    for function in factories:
        for name, kind, _ in plan(desc, function)["results"]:
            if found.setdefault(name, kind) != kind:
                raise WrapperError(f"{function['name']}({name}): another type in another open")
    lines = []
    for name, kind in found.items():
        lines.append(f"        /// <summary>The {name} the open returned.</summary>")
        lines.append(f"        public {kind} {pascal(name)} {{ get; private set; }}")
    return lines


def check_constants(desc):
    values = {c["name"]: c["value"] for c in desc["constants"]}
    if values.get("tovrin_MAX_CMD") != desc["types"]["buffer"]["min_length"]:
        raise WrapperError("text buffers are sized by tovrin_MAX_CMD, which must equal the "
                           "buffer type's min_length")


def cs_string(value):
    return '"' + value.replace("\\", "\\\\").replace('"', '\\"') + '"'


def status_lines(desc):
    rows = api_description.status_rows(desc)
    names = [f"                case {r['value']}: return "
             f"{cs_string(api_description.short_status_name(r['name']))};"
             for r in rows if r["kind"] == "code"]
    texts = [f"                case {r['value']}: return {cs_string(r['text'])};"
             for r in rows if r["kind"] == "code"]
    ranges = [f"            if (status >= {r['first']} && status <= {r['last']}) "
              f"return {cs_string(r['text'])};" for r in rows if r["kind"] == "range"]
    other = next(r["text"] for r in rows if r["kind"] == "other")
    return text.STATUS.substitute(dll=desc["dll"], names="\n".join(names), texts="\n".join(texts),
                              ranges="\n".join(ranges), other=cs_string(other))


def library_text_lines(desc):
    present = {f["name"] for f in api_description.functions(desc)}
    message = (text.LIBRARY_MESSAGE.substitute(function=ERROR_TEXT) if ERROR_TEXT in present
               else text.NO_LIBRARY_MESSAGE)
    detail = (text.LIBRARY_DETAIL.substitute(function=ERROR_DETAIL) if ERROR_DETAIL in present
              else text.NO_LIBRARY_DETAIL)
    return message + detail


def render(desc):
    check_constants(desc)
    functions = api_description.functions(desc)
    left_out = [(f["name"], HAND_WRITTEN[f["name"]]) for f in functions if f["name"] in HAND_WRITTEN]
    left_out += [(f["name"], f"the call alone knows the length of {', '.join(unbounded_arrays(f))}")
                 for f in functions if unbounded_arrays(f) and f["name"] not in HAND_WRITTEN]
    wrapped = [f for f in functions if f["name"] not in dict(left_out)]
    out = [text.PROLOGUE, status_lines(desc), text.EXCEPTION.substitute(dll=desc["dll"]),
           library_text_lines(desc).rstrip("\n"), "    }"]
    for function in wrapped:
        step = plan(desc, function)
        if len(step["results"]) > 1 and not is_factory(function):
            out += result_struct(function, step)
    out += ["", text.METER_HEAD.substitute(dll=desc["dll"]).rstrip("\n")]
    out += [""] + [f"        // {name}: not here; {why}." for name, why in left_out]
    out += [""] + meter_properties(desc, [f for f in wrapped if is_factory(f)])
    for group in desc["groups"]:
        members = [f for f in group["functions"] if f in wrapped]
        if members:
            out += ["", f"        // {api_description.group_title(group)}"]
        for index, function in enumerate(members):
            if index:
                out.append("")
            out += method_lines(desc, function)
    out += ["", text.METER_HELPERS.rstrip("\n"), "    }", "}", ""]
    return "\n".join(out)
