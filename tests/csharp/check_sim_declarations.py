#!/usr/bin/env python3
"""check_sim_declarations.py HEADER CS: fails unless TovrinSim.cs declares
every function of tovrin_sim.h with its entry point, return type and
parameter types in order, and every fault with its value; nothing more.
"""

import re
import sys

sys.dont_write_bytecode = True

C_FUNCTION = re.compile(r"TOVRIN_SIM_API\s+(?P<ret>[\w ]+?)\s+(?P<name>tovrin_sim_\w+)\((?P<params>[^)]*)\);")
CS_FUNCTION = re.compile(r'EntryPoint = "(?P<name>tovrin_sim_\w+)"[^\]]*\]\s*(?:public |private |internal )?'
                         r"static extern (?P<ret>\w+) \w+\((?P<params>[^)]*)\);")
# The C# spelling of each C type.
TYPES = {"void": "void", "int": "int", "double": "double", "unsigned int": "uint", "char*": "byte[]"}


def c_params(text):
    if text.strip() == "void":
        return []
    types = []
    for param in text.split(","):
        words = param.replace("*", " * ").split()[:-1]
        types.append(TYPES.get(" ".join(words).replace(" *", "*"), " ".join(words)))
    return types


def cs_params(text):
    return [re.sub(r"^\[\w+\]\s*", "", p.strip()).rsplit(" ", 1)[0] for p in text.split(",") if p.strip()]


def main(argv):
    if len(argv) != 3:
        print("usage: check_sim_declarations.py HEADER CS", file=sys.stderr)
        return 2
    header, cs = (open(path, encoding="ascii").read() for path in argv[1:])
    want = {m["name"]: (TYPES.get(m["ret"], m["ret"]), c_params(m["params"]))
            for m in C_FUNCTION.finditer(header)}
    have = {m["name"]: (m["ret"], cs_params(m["params"])) for m in CS_FUNCTION.finditer(cs)}
    problems = [f"{n}: not declared in TovrinSim.cs" for n in want if n not in have]
    problems += [f"{n}: declared in TovrinSim.cs, not in the header" for n in have if n not in want]
    problems += [f"{n}: TovrinSim.cs has {have[n]}, the header {want[n]}"
                 for n in want if n in have and have[n] != want[n]]
    want_faults = dict(re.findall(r"TOVRIN_SIM_(FAULT_\w+) = (\d+)", header))
    have_faults = dict(re.findall(r"public const int (FAULT_\w+) = (\d+);", cs))
    if want_faults != have_faults:
        problems.append(f"faults: TovrinSim.cs has {have_faults}, the header {want_faults}")
    for problem in problems:
        print(problem, file=sys.stderr)
    if not want or problems:
        return 1
    print(f"TovrinSim.cs declares all {len(want)} functions and {len(want_faults)} faults")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
