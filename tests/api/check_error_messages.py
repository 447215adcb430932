#!/usr/bin/env python3
"""check_error_messages.py JSON DUMP...: holds tovrin_error_message to the API
description read now. For every value the description documents (each named
code, every code of each range, each SCPI error and NI-488.2 iberr, the SCPI
classes, the ends of the int range) and the values between them, the
library's message must be exactly the one the description composes
(api_description.status_message: the value, its short name, each reading),
whole in a caller's 150-byte buffer. With smaller buffers, the library must
cut each message where the description does. DUMP is the command that runs
error_message_dump (under an emulator when cross-compiled).
"""

import os
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "api"))
import api_description  # noqa: E402

# Between and around what the tables name: no row of their own.
UNNAMED = [-10, -99, -100, -109, -499, -500, -501, -899, -1000, 9, 13, 24, 29, 61, 219, 221,
           245, 299, 305, 309, 361, 1000]
# Buffer sizes that cut most messages: at a blank, in a word, before the mark fits.
CUT_SIZES = [1, 3, 4, 5, 12, 40, 77, 100]


def messages(dump, values, size=None):
    args = list(dump) + (["--size", str(size)] if size else []) + [str(v) for v in values]
    result = subprocess.run(args, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"{' '.join(dump)} failed: {result.stderr}")
    found = {}
    for line in result.stdout.splitlines():
        value, _, message = line.partition("\t")
        found[int(value)] = message
    return found


def main(argv):
    if len(argv) < 3:
        print("usage: check_error_messages.py JSON DUMP...", file=sys.stderr)
        return 2
    desc = api_description.load(argv[1])
    dump = argv[2:]
    values = api_description.documented_values(desc) + UNNAMED
    problems = []
    found = messages(dump, values)
    for value in values:
        want = api_description.status_message(desc, value, cut=False)
        got = found.get(value)
        if got != want:
            problems.append(f"{value}: library {got!r}\n    description {want!r}")
        elif len(got) > api_description.MESSAGE_MAX:
            problems.append(f"{value}: {len(got)} characters do not fit")
    for size in CUT_SIZES:
        cut = messages(dump, values, size)
        for value in values:
            want = api_description.cut_message(
                api_description.status_message(desc, value, cut=False), size - 1)
            if cut.get(value) != want:
                problems.append(f"{value} in {size} bytes: library {cut.get(value)!r}, "
                                f"description {want!r}")
    for problem in problems[:40]:
        print(problem, file=sys.stderr)
    if problems:
        print(f"{len(problems)} messages differ", file=sys.stderr)
        return 1
    longest = max(found.values(), key=len)
    print(f"{len(values)} values, each message as the description composes it; the longest, "
          f"{len(longest)} of {api_description.MESSAGE_MAX} characters: {longest}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
