"""TovrinMeter.cs: the safe C# layer over the P/Invoke class of Tovrin.cs.

A caller of Tovrin.cs sizes every text buffer and array itself, passes
integers for choices and flags, and an NI-488.2 code for a time-out. The
Meter speaks .NET instead: methods named as words (csharp_surface.py),
enums for choices (TovrinEnums.cs), bool for flags, seconds for time-outs,
every argument checked against the description's bounds and choices before
the call (an ArgumentException naming the parameter, the value and what is
allowed), buffers and arrays sized from the description, outputs returned
(several in a small result type), and every status other than TOVRIN_OK a
TovrinException. Each method's XML documentation is the description's doc.

Functions whose first parameter is the instrumentID become methods of a
Meter; one that writes an instrumentID opens a Meter; tovrin_close closes
it; the rest are static methods. Before each call a Meter makes its own bus
the calling thread's (tovrin_thread_interface, where the library has it).
"""

import api_description
import csharp_surface as surface
import emit_csharp
import emit_csharp_status as status
import emit_csharp_wrapper_docs as docs
import emit_csharp_wrapper_text as text

HANDLE = "instrumentID"
CLOSER = "tovrin_close"
THREAD_BUS = "tovrin_thread_interface"
# What the description cannot say, written by hand in bindings/csharp/.
HAND_WRITTEN = {
    "tovrin_system_error": "its result is the meter's first error number, not only a status "
                           "(bindings/csharp/MeterSystemError.cs: ReadErrorQueue)",
}
OPENS = {"tovrin_init_gpib": "Gpib", "tovrin_init_serial": "Serial"}
ERROR_TEXT = "tovrin_error_message"
ERROR_DETAIL = "tovrin_error_detail"

SCALAR_OUT = {"int_out": "int", "double_out": "double"}
INPUT_TYPES = {"int": "int", "double": "double", "text": "string", "double_array_in": "double[]"}
OUTPUT_KINDS = {"buffer", "int_out", "double_out", "int_array_out", "double_array_out"}


class WrapperError(ValueError):
    pass


def pascal(name):
    """cool_read_RK -> CoolReadRK, numbers_ofValues -> NumbersOfValues."""
    return "".join(part[:1].upper() + part[1:] for part in name.split("_") if part)


def surface_of(function):
    found = surface.METHODS.get(function["name"])
    if found is None:
        raise WrapperError(f"{function['name']}: no C# name in csharp_surface.METHODS")
    return found


def method_name(function):
    return surface_of(function).method


def param_name(function, name):
    renamed = surface_of(function).params.get(name)
    return emit_csharp.identifier(renamed or pascal(name)[:1].lower() + pascal(name)[1:])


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
    if function["name"] in surface.INTERNAL:
        return "The Meter makes this call itself."
    return f"Meter.{method_name(function)} sizes them itself."


def bounds(param):
    """The allowed values of a bounded input, in words, or None."""
    low, high = param.get("min"), param.get("max")
    if low is not None and high is not None:
        return f"{low} to {high}"
    if low is not None:
        return f"{low} or more"
    if high is not None:
        return f"at most {high}"
    return None


def refusal(param):
    """What a value outside the bounds is, in words: "outside 1 to 255"."""
    low, high = param.get("min"), param.get("max")
    if low is not None and high is not None:
        return f"outside {low} to {high}"
    return f"below {low}" if low is not None else f"above {high}"


def literal(value, kind):
    if kind == "double":
        return repr(float(value))
    return str(value)


def empty_plan():
    return {"params": [], "checks": [], "locals": [], "args": [], "results": [], "docs": [],
            "count": None}


def plan(desc, function):
    """How the Meter calls the function: method parameters, checks, locals,
    call arguments, results and parameter docs, each in parameter order."""
    params = function["params"]
    kinds = {p["name"]: p for p in params}
    counted_in = {}  # count parameter -> the first array it counts
    for p in params:
        if p["type"] == "double_array_in" and isinstance(p.get("length"), str):
            counted_in.setdefault(p["length"], p["name"])
    array_rooms = {p["length"] for p in params if p["type"] == "double_array_out"}
    counts = [p["name"] for p in params if p["type"] == "int_out" and p["name"] != HANDLE]
    if array_rooms and len(counts) != 1:
        raise WrapperError(f"{function['name']}: bounded output arrays need one int_out count")
    step = empty_plan()
    step["count"] = counts[0] if array_rooms else None
    defaults = surface_of(function).defaults
    for index, param in enumerate(params):
        name, kind = param["name"], param["type"]
        ident = param_name(function, name)
        if kind not in INPUT_TYPES and kind not in OUTPUT_KINDS:
            raise WrapperError(f"{function['name']}({name}): no wrapper for kind {kind!r}")
        if index == 0 and is_instance(function):
            step["locals"].append(f"int {ident} = Select();")
            step["args"].append(ident)
        elif name in counted_in:
            first = param_name(function, counted_in[name])
            step["args"].append(f"{first}.Length")
        elif kind in INPUT_TYPES:
            add_input(desc, function, param, ident, counted_in, defaults.get(name), step)
        else:
            add_output(function, param, ident, kinds, step)
    return step


def add_input(desc, function, param, ident, counted_in, default, step):
    name, kind = param["name"], param["type"]
    where = f'"{ident}"'
    ctype = INPUT_TYPES[kind]
    arg = ident
    if "choices" in param:
        ctype = surface.ENUM_NAMES.get(param["choices"], param["choices"])
        step["checks"].append(f"CheckChoice({ident}, {where});")
        arg = f"(int){ident}"
    elif api_description.is_flag(param):
        ctype = "bool"
        arg = f"Flag({ident})"
    elif bounds(param):
        low = literal(param["min"], kind) if "min" in param else f"{ctype}.MinValue"
        high = literal(param["max"], kind) if "max" in param else f"{ctype}.MaxValue"
        step["checks"].append(f'CheckRange({ident}, {low}, {high}, {where}, "{refusal(param)}");')
    elif kind == "text":
        step["checks"].append(f"RequireText({ident}, {where});")
    elif kind == "double_array_in":
        step["checks"].append(array_check(function, param, ident, counted_in))
    declared = f"{ctype} {ident}"
    if default is not None:
        declared += f" = {default}"
    step["params"].append(declared)
    step["args"].append(arg)
    step["docs"].append((ident, docs.input_doc(function, param, ctype)))


def array_check(function, param, ident, counted_in):
    length = param["length"]
    if isinstance(length, int):
        return f'RequireArray({ident}, {length}, {length}, "{ident}");'
    count = next(p for p in function["params"] if p["name"] == length)
    first = param_name(function, counted_in[length])
    if first == ident:
        return f'RequireArray({ident}, {count.get("min", 0)}, int.MaxValue, "{ident}");'
    return f'RequireArray({ident}, {first}.Length, {first}.Length, "{ident}");'


def add_output(function, param, ident, kinds, step):
    name, kind = param["name"], param["type"]
    if kind == "buffer":
        size = param.get("length", "Tovrin.tovrin_MAX_CMD")
        if isinstance(size, str) and size in kinds:
            size = param_name(function, size)
        step["locals"].append(f"var {ident} = new StringBuilder({size});")
        step["args"].append(ident)
        step["results"].append((name, "string", f"{ident}.ToString()"))
    elif kind in SCALAR_OUT:
        step["locals"].append(f"{SCALAR_OUT[kind]} {ident};")
        step["args"].append(f"out {ident}")
        if name != step["count"] and not (name == HANDLE and is_factory(function)):
            step["results"].append((name, SCALAR_OUT[kind], ident))
    elif kind == "int_array_out":
        step["locals"].append(f"var {ident} = new int[{param['length']}];")
        step["args"].append(ident)
        step["results"].append((name, "int[]", ident))
    else:  # double_array_out, bounded by an int parameter
        room = param_name(function, param["length"])
        step["locals"].append(f"var {ident} = new double[{room}];")
        step["args"].append(ident)
        count = param_name(function, step["count"])
        step["results"].append((name, "double[]", f"Fit({ident}, {count})"))
    if name in surface_of(function).drop:
        step["results"] = [r for r in step["results"] if r[0] != name]


def result_type(function, step):
    if len(step["results"]) == 0:
        return "void"
    if len(step["results"]) == 1:
        return step["results"][0][1]
    result = surface_of(function).result
    if result not in surface.RESULTS:
        raise WrapperError(f"{function['name']}: {len(step['results'])} outputs need a result "
                           f"type from csharp_surface.RESULTS")
    return result


def call_line(function, step):
    return f'Check("{function["name"]}", Tovrin.{function["name"]}({", ".join(step["args"])}));'


def method_lines(desc, function):
    step = plan(desc, function)
    if function["name"] == CLOSER:
        if step["params"] or step["results"]:
            raise WrapperError(f"{CLOSER}: expected to take the instrumentID alone")
        return text.CLOSER.substitute(function=CLOSER, doc=docs.summary(function)).splitlines()
    if is_factory(function):
        return factory_lines(desc, function, step)
    static = "" if is_instance(function) else "static "
    returns = result_type(function, step)
    body = list(step["checks"])
    if surface_of(function).gpib_only:
        body.append(f'RequireGpib("{method_name(function)}");')
    body += step["locals"] + [call_line(function, step)]
    if returns != "void" and len(step["results"]) == 1:
        body.append(f"return {step['results'][0][2]};")
    elif returns != "void":
        body.append(f"return new {returns}({', '.join(r[2] for r in step['results'])});")
    lines = docs.method_docs(function, step, returns)
    lines.append(f"        public {static}{returns} {method_name(function)}"
                 f"({', '.join(step['params'])})")
    return lines + ["        {"] + ["            " + line for line in body] + ["        }"]


def factory_lines(desc, function, step):
    """An open: the Meter with its bus and the outputs as properties. A GPIB
    time-out (choices GpibTimeout) gets a second form in seconds."""
    bus = OPENS.get(function["name"])
    if bus is None:
        raise WrapperError(f"{function['name']}: writes an instrumentID, but opens no known bus")
    properties = {name: surface.PROPERTIES[name][0] for name, _, _ in step["results"]}
    body = step["checks"] + step["locals"] + [call_line(function, step)]
    body.append(f"var meter = new Meter({HANDLE}, Bus.{bus});")
    body += [f"meter.{properties[name]} = {value};" for name, _, value in step["results"]]
    body.append("return meter;")
    name = method_name(function)
    timeout = next((p for p in function["params"]
                    if p.get("choices") == api_description.GPIB_TIMEOUT_ENUM), None)
    params = list(step["params"])
    lines = []
    if timeout is not None:
        ident = param_name(function, timeout["name"])
        # The code form takes no default: a call without one is the seconds form.
        position = next(i for i, p in enumerate(params) if p.startswith("GpibTimeout "))
        params[position] = params[position].split(" = ")[0]
        params = [p.split(" = ")[0] for p in params[:position]] + params[position:]
        seconds = [p if not p.startswith("GpibTimeout ") else
                   f"double {ident}Seconds = {p.split(' = ')[1]}" for p in step["params"]]
        passed = [p.split(" = ")[0].split(" ")[1] for p in step["params"]]
        passed[position] = f'GpibTimeouts.AtLeast({ident}Seconds, "{ident}Seconds")'
        lines += docs.factory_docs(function, step, seconds=True)
        lines.append(f"        public static Meter {name}({', '.join(seconds)})")
        lines += ["        {", f"            return {name}({', '.join(passed)});", "        }", ""]
    lines += docs.factory_docs(function, step, seconds=False)
    lines.append(f"        public static Meter {name}({', '.join(params)})")
    return lines + ["        {"] + ["            " + line for line in body] + ["        }"]


def result_struct(name):
    summary, fields = surface.RESULTS[name]
    seen = {}
    for field, doc in fields.values():
        seen.setdefault(field, doc)
    return text.result_type(name, summary, seen)


def meter_properties(desc, factories):
    lines = []
    for name in dict.fromkeys(n for f in factories for n, _, _ in plan(desc, f)["results"]):
        if name not in surface.PROPERTIES:
            raise WrapperError(f"{name}: an output of an open needs a property in PROPERTIES")
        prop, doc = surface.PROPERTIES[name]
        lines += [f"        /// <summary>{doc}.</summary>",
                  f"        public string {prop} {{ get; private set; }}"]
    return lines


def check_constants(desc):
    values = {c["name"]: c["value"] for c in desc["constants"]}
    if values.get("tovrin_MAX_CMD") != desc["types"]["buffer"]["min_length"]:
        raise WrapperError("text buffers are sized by tovrin_MAX_CMD, which must equal the "
                           "buffer type's min_length")


def render(desc):
    check_constants(desc)
    functions = api_description.functions(desc)
    present = {f["name"] for f in functions}
    left_out = [(f["name"], HAND_WRITTEN[f["name"]]) for f in functions if f["name"] in HAND_WRITTEN]
    left_out += [(f["name"], f"the call alone knows the length of {', '.join(unbounded_arrays(f))}")
                 for f in functions if unbounded_arrays(f) and f["name"] not in HAND_WRITTEN]
    left_out += [(f["name"], "the Meter calls it itself before each call")
                 for f in functions if f["name"] in surface.INTERNAL]
    wrapped = [f for f in functions if f["name"] not in dict(left_out)]
    results = dict.fromkeys(result_type(f, plan(desc, f)) for f in wrapped)
    out = [text.PROLOGUE, status.status_lines(desc), status.EXCEPTION.substitute(dll=desc["dll"]),
           status.library_text_lines(present, ERROR_TEXT, ERROR_DETAIL).rstrip("\n"), "    }"]
    for name in results:
        if name in surface.RESULTS:
            out += result_struct(name)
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
    out += ["", text.thread_bus_lines(THREAD_BUS in present, THREAD_BUS).rstrip("\n")]
    out += ["", text.METER_HELPERS.rstrip("\n"), "    }", "}", ""]
    return "\n".join(out)
