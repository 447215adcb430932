"""Sections of hand-written files that are written from the description:
the status codes in include/tovrin.h and the status table in README.md.

Each section lies between a begin and an end marker line; update_sections.py
replaces what is between them and, with --check, tells when it is stale.
"""

import re
import textwrap

import api_description

SOURCE = "api/update_sections.py writes this from api/tovrin_api.json"
HEADER_WIDTH = 100  # the column limit of the C and C++ sources


def _header_comment(text):
    lines = textwrap.wrap(text, width=HEADER_WIDTH - len(" */"), initial_indent="    /** ",
                          subsequent_indent="     * ", break_on_hyphens=False)
    lines[-1] += " */"
    return lines


def _row_label(row):
    if row["kind"] == "range":
        return f"{api_description.range_label(row)}: {row['doc_text']}"
    if row["kind"] == "other":
        return f"any other code: {row['doc_text']}"
    return row["doc_text"]


def header_status_codes(desc):
    """The status enum: each code and range base under its text, the ranges
    without a name and the codes no row names as comments in their place."""
    lines = ["enum {"]
    enumerators = []  # (index in lines, text) of each enumerator, for the commas
    for row in api_description.status_rows(desc):
        lines += _header_comment(_row_label(row))
        named = row if row["kind"] == "code" else row.get("base")
        if named:
            enumerators.append(len(lines))
            lines.append(f"    {named['name']} = {named['value']},")
    # C89 callers: no comma after the last enumerator.
    lines[enumerators[-1]] = lines[enumerators[-1]][:-1]
    lines.append("};")
    return lines


def _markdown(text):
    return re.sub(r"\b(tovrin_\w+)", r"`\1`", text)


def readme_status_table(desc):
    lines = ["| Code | Name | Meaning |", "|---|---|---|"]
    for row in api_description.status_rows(desc):
        if row["kind"] == "code":
            code, name = str(row["value"]), f"`{row['name']}`"
        elif row["kind"] == "range":
            code = api_description.range_label(row)
            name = f"`{row['base']['name']}` + error" if row["base"] else ""
        else:
            code, name = "other", ""
        lines.append(f"| {code} | {name} | {_markdown(row['doc_text'])} |".replace("|  |", "| |"))
    return lines


# (file under the root, begin marker, end marker, what goes between them)
SECTIONS = [
    ("include/tovrin.h", f"/* BEGIN generated status codes: {SOURCE} */",
     "/* END generated status codes */", header_status_codes),
    ("README.md", f"<!-- BEGIN generated status codes: {SOURCE} -->",
     "<!-- END generated status codes -->", readme_status_table),
]
