"""The text of a status value, as tovrin_error_message writes it: the value,
its short name and every reading it has, composed from the API description.

api_description validates a description with these rules and re-exports them;
the documents (doc_text of the status rows) and check_error_messages.py use
them too, so that the library's messages are held to one composition.
"""

INT32_MIN, INT32_MAX = -(2**31), 2**31 - 1
# tovrin_error_message writes into a tovrin_MAX_CMD buffer: this many
# characters and the terminating zero.
MESSAGE_MAX = 149
# The readings of one value are joined by this; a message too long for the
# buffer is cut at a blank and ends with CUT_MARK.
READING_JOIN = "; or "
CUT_MARK = "..."
# SCPI error classes: a number in -499..-100 that the standard list does not
# name reads as its class, whose head (-100, -200, -300, -400) it names.
SCPI_CLASS_FIRST, SCPI_CLASS_LAST = -499, -100
SCPI_ERROR_MIN, SCPI_ERROR_MAX = -999, -100
# How the other readings of a value read: "SCPI -101 Invalid character",
# "SCPI -125 (Command error)", "NI-488.2 iberr EABO from tovrin_meas_read: ...".
SCPI_READING_PREFIX = "SCPI "
GPIB_READING_PREFIX = "NI-488.2 iberr "
GPIB_READING_INFIX = " from tovrin_meas_read: "


def short_status_name(name):
    """The name shown beside a code: TOVRIN_ERR_READ -> ERR_READ."""
    return name[len("tovrin_"):] if name.lower().startswith("tovrin_") else name


def ordinal(n):
    if 10 <= n % 100 <= 20:
        return f"{n}th"
    return f"{n}" + {1: "st", 2: "nd", 3: "rd"}.get(n % 10, "th")


def range_number(entry, value):
    """The number a range's code stands for: counted from its base, else from zero."""
    base = entry["base"]["value"] if entry.get("base") else 0
    return abs(value - base)


def range_reading(entry, value):
    number = range_number(entry, value)
    return entry["each"].replace("{nth}", ordinal(number)).replace("{n}", str(number))


def scpi_reading(desc, value):
    """The SCPI standard's reading of value, or None outside its numbers."""
    listed = {e["value"]: e["text"] for e in desc["scpi_errors"]}
    if value in listed:
        return f"{SCPI_READING_PREFIX}{value} {listed[value]}"
    if SCPI_CLASS_FIRST <= value <= SCPI_CLASS_LAST:
        head = -(-value // 100 * 100)
        return f"{SCPI_READING_PREFIX}{value} ({listed[head]})"
    return None


def scpi_readings(desc, value):
    reading = scpi_reading(desc, value)
    return [reading] if reading else []


def gpib_reading(desc, value):
    """The NI-488.2 reading of value as an iberr from tovrin_meas_read's wait;
    None for 0 (EDVR reaches the caller as 231) and unlisted values."""
    entry = next((e for e in desc["gpib_errors"] if e["value"] == value), None)
    if entry is None or value == 0:
        return None
    return f"{GPIB_READING_PREFIX}{entry['name']}{GPIB_READING_INFIX}{entry['text']}"


def cut_message(text, limit=MESSAGE_MAX):
    """text as it fits limit characters: cut at a blank, ending with CUT_MARK."""
    if len(text) <= limit:
        return text
    if len(CUT_MARK) >= limit:
        return text[:limit]
    keep = limit - len(CUT_MARK)
    # A blank right after the kept characters ends a whole word.
    blank = text[:keep + 1].rfind(" ")
    return (text[:blank] if blank > 0 else text[:keep]) + CUT_MARK


def status_message(desc, value, cut=True):
    """What tovrin_error_message writes for value: "231 ERR_READ: reading ...",
    each reading the value has joined by READING_JOIN."""
    code = next((c for c in desc["status_codes"] if c["value"] == value), None)
    span = next((r for r in desc["status_ranges"] if r["from"] <= value <= r["to"]), None)
    readings = []
    label = str(value)
    if code:
        label += " " + short_status_name(code["name"])
        readings.append(code["text"])
    elif span:
        if span.get("base"):
            label += f" {short_status_name(span['base']['name'])}+{range_number(span, value)}"
        readings.append(range_reading(span, value))
    elif gpib_reading(desc, value):
        readings.append(gpib_reading(desc, value))
    scpi = scpi_reading(desc, value)
    if scpi:
        readings.append(scpi)
    elif not code and not span:
        readings.append(desc["status_other_text"])
    message = f"{label}: " + READING_JOIN.join(readings)
    return cut_message(message) if cut else message


def documented_values(desc):
    """Every value with a text of its own, in table order, and the edges of
    what no table names: what the tests of tovrin_error_message go through."""
    values = [c["value"] for c in desc["status_codes"]]
    for entry in desc["status_ranges"]:
        values += range(entry["from"], entry["to"] + 1)
    values += [e["value"] for e in desc["scpi_errors"]]
    values += [e["value"] for e in desc["gpib_errors"] if e["value"] != 0]
    values += range(SCPI_CLASS_LAST, SCPI_CLASS_FIRST - 1, -1)
    values += [INT32_MIN, INT32_MAX]
    seen = set()
    return [v for v in values if not (v in seen or seen.add(v))]
