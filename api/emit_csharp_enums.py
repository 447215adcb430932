"""TovrinEnums.cs: the choices of the safe C# layer as .NET enums.

Every enum of the description becomes one (Range, Resolution, ...), with
the members in .NET spelling (R2m, Hz50, OhmPer10ft); the NI-488.2
time-out codes become GpibTimeout, with GpibTimeouts to turn a time-out in
seconds into the smallest code that is not shorter; the two buses Bus.
"""

import re
from xml.sax.saxutils import escape

import api_description
import csharp_surface

# The constants that name the buses, and their members.
BUSES = {"tovrin_GPIB": "Gpib", "tovrin_SERIAL": "Serial"}
# A time-out given as 0.3 is 0.29999999999999999 as a double: it still takes
# T300ms, not the next code (as the command-line tool reads --timeout).
RELATIVE_SLACK = "1e-9"
UNITS = {"us": "microseconds", "ms": "milliseconds", "s": "seconds"}


def member_name(name):
    """AUTO -> Auto, HZ50 -> Hz50, OHM_PER_10FT -> OhmPer10ft, R2m -> R2m."""
    if name in csharp_surface.MEMBER_NAMES:
        return csharp_surface.MEMBER_NAMES[name]
    parts = []
    for part in name.split("_"):
        if part.upper() == part:
            part = part[:1].upper() + part[1:].lower()
        parts.append(part[:1].upper() + part[1:])
    return "".join(parts)


def enum_name(name):
    """The .NET name of a description's enum."""
    return csharp_surface.ENUM_NAMES.get(name, name)


def sentence(text):
    text = text[:1].upper() + text[1:]
    return text if text.endswith(".") else text + "."


def enum_lines(desc, entry):
    members = api_description.enum_members(desc, entry["name"])
    constants = {m["name"]: m.get("constant") for m in entry["values"]}
    lines = ["", f"    /// <summary>{escape(sentence(entry['help']))}</summary>",
             f"    public enum {enum_name(entry['name'])}", "    {"]
    for index, member in enumerate(members):
        source = constants[member["name"]] or f"the value {member['value']}"
        spelled = ", ".join(f'"{w}"' for w in member["words"])
        lines.append(f"        /// <summary>{escape(source)}; the tool spells it {escape(spelled)}."
                     f"</summary>")
        comma = "," if index + 1 < len(members) else ""
        lines.append(f"        {member_name(member['name'])} = {member['value']}{comma}")
    lines.append("    }")
    return lines


def timeout_words(name):
    m = re.fullmatch(r"T(\d+)(us|ms|s)", name)
    number, unit = m.group(1), UNITS[m.group(2)]
    return f"{number} {unit[:-1] if number == '1' else unit}"


def timeout_lines(desc):
    timeouts = desc["gpib_timeouts"]
    lines = ["", "    /// <summary>The NI-488.2 time-out codes: how long one bus read or write of a",
             "    /// GPIB instrument may take.</summary>", "    public enum GpibTimeout", "    {"]
    for index, entry in enumerate(timeouts):
        what = "No time-out: waits without end" if entry["seconds"] is None else \
            sentence(timeout_words(entry["name"]))
        lines.append(f"        /// <summary>{what}</summary>")
        comma = "," if index + 1 < len(timeouts) else ""
        lines.append(f"        {member_name(entry['name'])} = {entry['value']}{comma}")
    lines.append("    }")
    seconds = ", ".join("0.0" if t["seconds"] is None else repr(float(t["seconds"]))
                        for t in timeouts)
    longest = repr(float(timeouts[-1]["seconds"]))
    first = member_name(timeouts[1]["name"])
    lines += TIMEOUTS.format(seconds=seconds, longest=longest, slack=RELATIVE_SLACK,
                             first=first, last=member_name(timeouts[-1]["name"]),
                             none=member_name(timeouts[0]["name"])).splitlines()
    return lines


TIMEOUTS = """
    /// <summary>The NI-488.2 time-out codes in seconds, and the code a time-out in seconds
    /// takes.</summary>
    public static class GpibTimeouts
    {{
        // Seconds of each code, by its value; {none} has none.
        static readonly double[] seconds = {{ {seconds} }};

        /// <summary>The longest time-out a code gives, in seconds.</summary>
        public const double Longest = {longest};

        /// <summary>The seconds of a code; infinity for {none}.</summary>
        public static double Seconds(this GpibTimeout code)
        {{
            int index = (int)code;
            if (index < 0 || index >= seconds.Length) {{
                throw new ArgumentOutOfRangeException("code", code, "no NI-488.2 time-out code");
            }}
            return index == 0 ? double.PositiveInfinity : seconds[index];
        }}

        /// <summary>The shortest code that waits at least the time-out given: 10 s is T10s,
        /// 12 s T30s. A time-out that is not more than 0 and at most Longest seconds throws
        /// ArgumentOutOfRangeException naming the parameter.</summary>
        /// <param name="timeoutSeconds">The time-out in seconds.</param>
        /// <param name="parameter">The caller's parameter name, for the exception.</param>
        public static GpibTimeout AtLeast(double timeoutSeconds, string parameter = "timeoutSeconds")
        {{
            for (int index = 1; timeoutSeconds > 0 && index < seconds.Length; ++index)
            {{
                if (timeoutSeconds <= seconds[index] * (1 + {slack})) return (GpibTimeout)index;
            }}
            throw new ArgumentOutOfRangeException(parameter, timeoutSeconds,
                parameter + " " + timeoutSeconds.ToString(CultureInfo.InvariantCulture) +
                " s is no NI-488.2 time-out: more than 0 and at most " +
                Longest.ToString(CultureInfo.InvariantCulture) +
                " s ({first} to {last}); GpibTimeout.{none} waits without end");
        }}
    }}"""


def bus_lines(desc):
    values = {c["name"]: c["value"] for c in desc["constants"]}
    lines = ["", "    /// <summary>The bus a Meter talks over.</summary>", "    public enum Bus",
             "    {"]
    for index, (constant, name) in enumerate(BUSES.items()):
        lines.append(f"        /// <summary>{constant}.</summary>")
        comma = "," if index + 1 < len(BUSES) else ""
        lines.append(f"        {name} = {values[constant]}{comma}")
    lines.append("    }")
    return lines


def render(desc):
    out = ["// <auto-generated>",
           "// Generated by api/generate_bindings.py from api/tovrin_api.json; do not edit.",
           "// </auto-generated>",
           "// The choices of the Meter (TovrinMeter.cs): compile them together.",
           "using System;", "using System.Globalization;", "", "namespace TovrinDriver", "{"]
    out += bus_lines(desc)
    for entry in desc["enums"]:
        out += enum_lines(desc, entry)
    out += timeout_lines(desc)
    out += ["}", ""]
    return "\n".join(out[:9] + out[10:])  # no blank line before the first type
