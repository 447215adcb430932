#!/usr/bin/env python3
"""check_example.py TOVRIN_BAS EXAMPLE_BAS: the VBA example is not run (no
Office here), so it is checked against the declarations it is imported
beside: CR LF line ends and a module header the VBA editor takes; every
library function it calls declared in Tovrin.bas and called with as many
arguments as declared; every TOVRIN_/tovrin_ constant and every Enum member
it names declared there; its Sub, Function, If, For and Do blocks closed.
Each problem is named with its line.
"""

import re
import sys

DECLARE = re.compile(r'Public Declare PtrSafe Function (\w+) Lib "[^"]+" \(([^)]*)\) As Long')
CONSTANT = re.compile(r"^Public Const (\w+) As Long", re.M)
ENUM = re.compile(r"^Public Enum (\w+)\r?\n(.*?)^End Enum", re.M | re.S)
IDENTIFIER = re.compile(r"\b[A-Za-z_]\w*\b")
# Block openings and their closings, as VBA spells them at the start of a statement.
BLOCKS = [("Sub", re.compile(r"^(Public |Private )?Sub \w+"), re.compile(r"^End Sub\b")),
          ("Function", re.compile(r"^(Public |Private )?Function \w+"), re.compile(r"^End Function\b")),
          ("If", re.compile(r"^If .* Then$"), re.compile(r"^End If\b")),
          ("For", re.compile(r"^For "), re.compile(r"^Next\b")),
          ("Do", re.compile(r"^Do\b"), re.compile(r"^Loop\b"))]


def declarations(bas):
    """Function -> parameter count, and every other name the module declares (lower case)."""
    text = bas.replace(" _\r\n", " ").replace(" _\n", " ")
    functions = {name: len([p for p in params.split(",") if p.strip()])
                 for name, params in DECLARE.findall(re.sub(r" {2,}", " ", text))}
    names = {n.lower() for n in CONSTANT.findall(text)}
    enums = {}
    for name, body in ENUM.findall(text):
        members = re.findall(r"^\s*(\w+) =", body, re.M)
        enums[name] = members
        names |= {m.lower() for m in members}
    return functions, names, enums


def statements(example):
    """(line number, statement) with comments and string contents removed and
    continued lines joined."""
    joined, start, pending = [], 0, ""
    for number, line in enumerate(example.split("\r\n"), start=1):
        line = re.sub(r'"[^"]*"', '""', line)
        line = re.sub(r"'.*$", "", line).rstrip()
        if not pending:
            start = number
        if line.endswith(" _"):
            pending += line[:-2] + " "
            continue
        joined.append((start, (pending + line).strip()))
        pending = ""
    return [(n, s) for n, s in joined if s]


def split_arguments(text):
    """The top-level comma-separated arguments of text, and where they end."""
    depth, args, current = 0, [], ""
    for index, char in enumerate(text):
        if char == "(":
            depth += 1
        elif char == ")":
            if depth == 0:
                args.append(current)
                return [a for a in args if a.strip()], index
            depth -= 1
        elif char == "," and depth == 0:
            args.append(current)
            current = ""
            continue
        current += char
    args.append(current)
    return [a for a in args if a.strip()], len(text)


def call_problems(number, statement, functions):
    problems = []
    # Functions are tovrin_ and lower case; tovrin_MAX_CMD and the like are constants.
    for m in re.finditer(r"\b(tovrin_[a-z]\w*)\b(\s*\()?", statement):
        name = m.group(1)
        if name not in functions:
            problems.append(f"line {number}: {name} is not declared in Tovrin.bas")
            continue
        if m.group(2):  # name(arguments)
            args, _ = split_arguments(statement[m.end():])
        elif statement.startswith(name):  # a call statement: name arguments
            args, _ = split_arguments(statement[len(name):].strip() + ")")
        else:
            problems.append(f"line {number}: {name} named without its arguments")
            continue
        if len(args) != functions[name]:
            problems.append(f"line {number}: {name} takes {functions[name]} arguments, "
                            f"called with {len(args)}")
    return problems


def name_problems(number, statement, names, enums):
    problems = []
    prefixes = tuple(enums)
    for word in IDENTIFIER.findall(statement):
        if re.match(r"(TOVRIN_|tovrin_[A-Z])", word):
            if word.lower() not in names:
                problems.append(f"line {number}: {word} is not declared in Tovrin.bas")
        elif word.startswith(prefixes) and word not in enums and word.lower() not in names:
            problems.append(f"line {number}: {word} is no member of {word_enum(word, enums)}")
    return problems


def word_enum(word, enums):
    return max((e for e in enums if word.startswith(e)), key=len)


def block_problems(lines):
    problems, open_blocks = [], []
    for number, statement in lines:
        for kind, opening, closing in BLOCKS:
            if closing.match(statement):
                if not open_blocks or open_blocks[-1][0] != kind:
                    problems.append(f"line {number}: {statement.split()[0]} closes no {kind}")
                else:
                    open_blocks.pop()
            elif opening.match(statement):
                open_blocks.append((kind, number))
    problems += [f"line {number}: {kind} is never closed" for kind, number in open_blocks]
    return problems


def check(bas, example_bytes):
    if b"\n" in example_bytes.replace(b"\r\n", b""):
        return ["lines must end in CR LF, as the VBA editor imports them"]
    example = example_bytes.decode("ascii")
    problems = []
    if not re.match(r'Attribute VB_Name = "\w+"\r\n', example):
        problems.append("line 1: no Attribute VB_Name")
    if "\r\nOption Explicit\r\n" not in example:
        problems.append("no Option Explicit")
    functions, names, enums = declarations(bas)
    lines = statements(example)
    for number, statement in lines:
        problems += call_problems(number, statement, functions)
        problems += name_problems(number, statement, names, enums)
    return problems + block_problems(lines)


def main(argv):
    if len(argv) != 3:
        print("usage: check_example.py TOVRIN_BAS EXAMPLE_BAS", file=sys.stderr)
        return 2
    with open(argv[1], encoding="ascii") as handle:
        bas = handle.read()
    with open(argv[2], "rb") as handle:
        problems = check(bas, handle.read())
    for problem in problems:
        print(f"{argv[2]}: {problem}", file=sys.stderr)
    if problems:
        return 1
    print(f"{argv[2]}: every call, constant and enum member agrees with {argv[1]}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
