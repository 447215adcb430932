"""The XML documentation of the Meter's methods, from the description's doc
texts: a function's doc is the summary, a parameter's the <param> with what
the Meter allows, an output's the <returns>. The C function is named in
<remarks>, where a caller of the raw class looks for it.
"""

import re
from xml.sax.saxutils import escape

import csharp_surface as surface

RECEIVES = "receives "


def sentence(text):
    text = text[:1].upper() + text[1:]
    return text if text.endswith(".") else text + "."


def summary(function):
    return escape(function["doc"])


def flag_doc(function, param):
    """A flag's doc says what 1 does ("1 switches the beeper on"); the Meter
    takes true for it."""
    doc = param["doc"]
    if not doc.startswith("1 "):
        raise ValueError(f"{function['name']}({param['name']}): a flag's doc must say what 1 "
                         f"does, starting with '1 '")
    return "true " + re.sub(r", 0 ", ", false ", doc[2:])


def input_doc(function, param, ctype):
    import emit_csharp_wrapper as wrapper  # it builds on this module
    if ctype == "bool":
        return sentence(flag_doc(function, param))
    allowed = wrapper.bounds(param)
    if "choices" in param:
        return sentence(param["doc"])
    if allowed:
        return sentence(f"{param['doc']} ({allowed})")
    if param["type"] == "text":
        return sentence(f"{param['doc']}; not null")
    if param["type"] == "double_array_in" and isinstance(param.get("length"), int):
        return sentence(f"{param['doc']}: exactly {param['length']} values")
    return sentence(param["doc"])


def output_doc(function, name):
    param = next(p for p in function["params"] if p["name"] == name)
    doc = param["doc"]
    return sentence(doc[len(RECEIVES):] if doc.startswith(RECEIVES) else doc)


def returns_doc(function, step, returns):
    if returns == "void":
        return None
    if len(step["results"]) == 1:
        return output_doc(function, step["results"][0][0])
    return sentence(surface.RESULTS[returns][0])


def remarks(function):
    return f"        /// <remarks>The library's {function['name']}.</remarks>"


def method_docs(function, step, returns):
    lines = [f"        /// <summary>{summary(function)}</summary>"]
    lines += [f'        /// <param name="{name.lstrip("@")}">{escape(doc)}</param>'
              for name, doc in step["docs"]]
    returned = returns_doc(function, step, returns)
    if returned:
        lines.append(f"        /// <returns>{escape(returned)}</returns>")
    return lines + [remarks(function)]


def factory_docs(function, step, seconds):
    """An open's docs; with seconds, the form that takes the GPIB time-out in
    seconds instead of a GpibTimeout."""
    lines = [f"        /// <summary>{summary(function)}</summary>"]
    for name, doc in step["docs"]:
        if seconds and name == "timeout":
            name, doc = "timeoutSeconds", ("Bus time-out of every read and write in seconds, more "
                                           "than 0 and at most 1000: the smallest NI-488.2 time-out "
                                           "that is not shorter is taken (10 s is T10s, 12 s T30s).")
        lines.append(f'        /// <param name="{name}">{escape(doc)}</param>')
    lines.append("        /// <returns>The open instrument; dispose it to close it.</returns>")
    return lines + [remarks(function)]
