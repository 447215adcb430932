#!/usr/bin/env python3
"""update_sections.py [--check] JSON ROOT: rewrites the generated sections of
hand-written files under ROOT (the status codes in include/tovrin.h, the
status table in README.md) from the description JSON. With --check it changes
nothing and fails, naming each stale section and its first differing line.

After changing the description:
    python3 api/update_sections.py api/tovrin_api.json .
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
import api_description
import emit_sections


class SectionError(Exception):
    pass


def replace_section(text, begin, end, body):
    """text with the lines between the marker lines begin and end set to body."""
    lines = text.split("\n")
    starts = [i for i, line in enumerate(lines) if line == begin]
    ends = [i for i, line in enumerate(lines) if line == end]
    if len(starts) != 1 or len(ends) != 1 or ends[0] < starts[0]:
        raise SectionError(f"needs the line {begin!r} once and, after it, {end!r} once")
    return "\n".join(lines[:starts[0] + 1] + body + lines[ends[0]:]), starts[0] + 2


def first_difference(want, have, first_line):
    for number, (w, h) in enumerate(zip(want.split("\n"), have.split("\n")), start=1):
        if w != h:
            return f"line {number}: expected {w!r}, found {h!r}"
    return f"the section from line {first_line} differs in length"


def main(argv):
    args = argv[1:]
    check = args[:1] == ["--check"]
    if check:
        args = args[1:]
    if len(args) != 2:
        print("usage: update_sections.py [--check] JSON ROOT", file=sys.stderr)
        return 2
    json_path, root = args
    try:
        desc = api_description.load(json_path)
    except (OSError, ValueError, api_description.DescriptionError) as error:
        print(f"{json_path}: {error}", file=sys.stderr)
        return 1
    problems = []
    for name, begin, end, render in emit_sections.SECTIONS:
        path = os.path.join(root, name)
        try:
            with open(path, encoding="utf-8", newline="") as handle:
                have = handle.read()
            want, first_line = replace_section(have, begin, end, render(desc))
        except (OSError, SectionError) as error:
            problems.append(f"{path}: {error}")
            continue
        if want == have:
            continue
        if check:
            problems.append(f"{path}: generated section is stale, "
                            f"{first_difference(want, have, first_line)}")
        else:
            with open(path, "w", encoding="utf-8", newline="") as handle:
                handle.write(want)
            print(f"updated {path}")
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        if check:
            print(f"regenerate: python3 api/update_sections.py {json_path} {root}",
                  file=sys.stderr)
        return 1
    if check:
        print(f"{len(emit_sections.SECTIONS)} generated sections up to date")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
