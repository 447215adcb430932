#!/usr/bin/env python3
"""run_example.py EXPECTED COMMAND...: runs an example against the simulated
meter and fails unless it ends with status 0 and prints exactly what
EXPECTED holds (every language's example prints the same report), naming
the first line that differs.
"""

import subprocess
import sys


def main(argv):
    if len(argv) < 3:
        print("usage: run_example.py EXPECTED COMMAND...", file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as handle:
        expected = handle.read().splitlines()
    result = subprocess.run(argv[2:], capture_output=True, text=True, timeout=120, check=False)
    printed = result.stdout.splitlines()
    if result.returncode != 0:
        print(f"the example ended with status {result.returncode}:\n{result.stdout}{result.stderr}")
        return 1
    for number, (want, have) in enumerate(zip(expected, printed), start=1):
        if want != have:
            print(f"line {number}: expected {want!r}, printed {have!r}\n{result.stdout}")
            return 1
    if len(expected) != len(printed):
        print(f"expected {len(expected)} lines, printed {len(printed)}:\n{result.stdout}")
        return 1
    print(f"the example printed the {len(expected)} lines of the everyday task")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
