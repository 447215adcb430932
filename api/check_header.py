#!/usr/bin/env python3
"""check_header.py HEADER JSON: fails, naming each difference, when the public
header and the API description disagree on a function, a parameter (name, C
type, order), the group a function is declared under, a constant's or a
status code's value, or an argument's bounds: every "name lo..hi (-n)" and
"name lo or more (-n)" of a function's documented checks must be the
parameter's min and max in the description, or the values of its choices.
(The status section's texts are written from the description;
update_sections.py --check holds them.)

The header is read as C: comments and preprocessor lines are dropped (the
group banners are taken from the comments first), then every tovrin_ function
declaration and every enumerator is collected.
"""

import re
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
import api_description

BANNER = re.compile(r"/\*\s*=+\s*\n\s*\*\s*(?P<title>[^\n]*?)\s*\n\s*\*\s*=+\s*\*/")
DECLARATION_PREFIX = ["TOVRIN_API", "int", "TOVRIN_CALL"]
NUMBER = r"-?\d+(?:\.\d+)?"
# "averaging 1..255 (-4", "maxValues 0 or more (-2": a check with its code.
DOCUMENTED_RANGE = re.compile(rf"\b([A-Za-z_]\w*) ({NUMBER})\.\.({NUMBER}) \(-\d")
DOCUMENTED_LOWER = re.compile(rf"\b([A-Za-z_]\w*) ({NUMBER}) or more \(-\d")
ENUMERATOR = re.compile(r"\s*([A-Za-z_]\w*)\s*(?:=\s*(-?\s*(?:0[xX][0-9a-fA-F]+|\d+)))?\s*")


def blank_out(text, pattern):
    """Replaces each match by spaces, keeping newlines so positions and line numbers hold."""
    return pattern.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def code_only(text):
    comments = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"', re.S)
    text = comments.sub(
        lambda m: m.group(0) if m.group(0).startswith('"') else re.sub(r"[^\n]", " ", m.group(0)),
        text)
    return blank_out(text, re.compile(r"^[ \t]*#(?:[^\n]*\\\n)*[^\n]*", re.M))


class Header:
    def __init__(self, text):
        self.text = text
        self.code = code_only(text)
        self.banners = [(m.start(), m.group("title")) for m in BANNER.finditer(text)]
        self.problems = []
        self.functions = self._functions()
        self.enumerators = self._enumerators()

    def line(self, pos):
        return self.text.count("\n", 0, pos) + 1

    def group_at(self, pos):
        title = None
        for start, banner in self.banners:
            if start < pos:
                title = banner
        return title

    def _functions(self):
        found = []
        for match in re.finditer(r"\b(tovrin_[A-Za-z0-9_]*)\s*\(", self.code):
            name, pos = match.group(1), match.start(1)
            start = max(self.code.rfind(c, 0, pos) for c in ";{}") + 1
            prefix = self.code[start:pos].split()
            close = self.code.find(")", match.end())
            after = self.code[close + 1:].lstrip()[:1]
            where = f"line {self.line(pos)}: {name}"
            if prefix != DECLARATION_PREFIX:
                self.problems.append(f"{where} is declared as '{' '.join(prefix + [name])}', "
                                     f"expected '{' '.join(DECLARATION_PREFIX + [name])}'")
            if after != ";":
                self.problems.append(f"{where}: not a plain declaration ending in ';'")
            params = [self._param(p, where) for p in self._split_params(match.end(), close)]
            found.append({"name": name, "params": params, "line": self.line(pos),
                          "group": self.group_at(pos), "bounds": self._bounds(start, pos)})
        return found

    def _bounds(self, start, pos):
        """{parameter: (lo, hi or None)} from the checks the doc comment
        between start and pos documents."""
        opening = self.text.rfind("/**", start, pos)
        if opening < 0:
            return {}
        doc = self.text[opening + 3:self.text.find("*/", opening)]
        doc = " ".join(line.strip().lstrip("*") for line in doc.splitlines())
        doc = " ".join(doc.split())
        checks = doc[doc.find("Checks"):] if "Checks" in doc else ""
        bounds = {m.group(1): (float(m.group(2)), float(m.group(3)))
                  for m in DOCUMENTED_RANGE.finditer(checks)}
        for m in DOCUMENTED_LOWER.finditer(checks):
            bounds.setdefault(m.group(1), (float(m.group(2)), None))
        return bounds

    def _split_params(self, begin, end):
        inside = self.code[begin:end].strip()
        if inside in ("", "void"):
            return []
        return [p.strip() for p in inside.split(",")]

    def _param(self, text, where):
        tokens = re.findall(r"[A-Za-z_][A-Za-z0-9_]*|\*|\[[^\]]*\]|\S", text)
        if not tokens or not re.match(r"[A-Za-z_]", tokens[-1]) or len(tokens) < 2:
            self.problems.append(f"{where}: parameter '{text}' has no name")
            return {"name": "?", "c": text}
        type_words = " ".join(t for t in tokens[:-1] if t != "*")
        return {"name": tokens[-1], "c": type_words + "*" * tokens[:-1].count("*")}

    def _enumerators(self):
        found = {}
        for block in re.finditer(r"\benum\b[^{;]*\{(?P<body>[^}]*)\}", self.code):
            next_value = 0
            entry_pos = block.start("body")
            for entry in block.group("body").split(","):
                line = self.line(entry_pos + len(entry) - len(entry.lstrip()))
                entry_pos += len(entry) + 1
                if not entry.strip():
                    continue
                m = ENUMERATOR.fullmatch(entry)
                if not m:
                    self.problems.append(f"line {line}: cannot read enumerator "
                                         f"'{entry.strip()}'")
                    continue
                name, literal = m.group(1), m.group(2)
                value = int(literal.replace(" ", ""), 0) if literal else next_value
                if name in found:
                    self.problems.append(f"enumerator {name} is defined twice")
                found[name] = value
                next_value = value + 1
        return found


def group_matches(banner, group_name):
    return banner is not None and (banner == group_name or banner.startswith(group_name + " ("))


def compare_functions(desc, header):
    problems = []
    declared = {f["name"]: f for f in header.functions}
    described = [f["name"] for f in api_description.functions(desc)]
    for name in described:
        if name not in declared:
            problems.append(f"{name}: in the description, not declared in the header")
    for f in header.functions:
        if f["name"] not in described:
            problems.append(f"line {f['line']}: {f['name']}: declared in the header, "
                            "not in the description")
    common_described = [n for n in described if n in declared]
    common_declared = [f["name"] for f in header.functions if f["name"] in described]
    for position, (want, have) in enumerate(zip(common_described, common_declared)):
        if want != have:
            problems.append(f"function order differs at position {position + 1}: the description "
                            f"has {want}, the header {have}")
            break
    for group in desc["groups"]:
        for function in group["functions"]:
            if function["name"] in declared:
                problems += compare_params(desc, group, function, declared[function["name"]])
    return problems


def compare_params(desc, group, function, declared):
    name, line = function["name"], declared["line"]
    problems = []
    if not group_matches(declared["group"], group["name"]):
        problems.append(f"line {line}: {name} is declared under '{declared['group']}', "
                        f"the description puts it in '{group['name']}'")
    want, have = function["params"], declared["params"]
    problems += compare_bounds(desc, function, declared)
    if len(want) != len(have):
        problems.append(f"line {line}: {name} has {len(have)} parameters in the header, "
                        f"{len(want)} in the description")
    for index, (w, h) in enumerate(zip(want, have), start=1):
        expected_c = api_description.c_type(desc, w)
        if w["name"] != h["name"]:
            problems.append(f"line {line}: {name} parameter {index} is '{h['name']}' in the "
                            f"header, '{w['name']}' in the description")
        if expected_c != h["c"]:
            problems.append(f"line {line}: {name} parameter {index} ({w['name']}) has C type "
                            f"'{h['c']}', the description's {w['type']} needs '{expected_c}'")
    return problems


def bound_text(lo, hi):
    def number(value):
        return f"{value:g}" if value is not None else "?"
    return f"{number(lo)}..{number(hi)}" if hi is not None else f"{number(lo)} or more"


def compare_bounds(desc, function, declared):
    name, line = function["name"], declared["line"]
    problems = []
    params = {p["name"]: p for p in function["params"]}
    for pname, (lo, hi) in declared["bounds"].items():
        param = params.get(pname)
        if param is None:
            continue
        where = f"line {line}: {name}({pname}): the header checks {bound_text(lo, hi)}"
        if "choices" in param:
            values = sorted(m["value"] for m in api_description.enum_members(desc, param["choices"]))
            if hi is None or values != list(range(int(lo), int(hi) + 1)):
                problems.append(f"{where}, the choices {param['choices']} hold {values}")
        elif "min" not in param and "max" not in param:
            problems.append(f"{where}, the description has no bounds")
        elif (param.get("min"), param.get("max")) != (lo, hi):
            problems.append(f"{where}, the description "
                            f"{bound_text(param.get('min'), param.get('max'))}")
    return problems


def compare_constants(desc, header):
    problems = []
    described = {}
    for entry in desc["constants"] + api_description.status_constants(desc):
        described[entry["name"]] = entry["value"]
        if entry["name"] not in header.enumerators:
            problems.append(f"constant {entry['name']}: in the description, not in the header")
        elif header.enumerators[entry["name"]] != entry["value"]:
            problems.append(f"constant {entry['name']}: {header.enumerators[entry['name']]} in "
                            f"the header, {entry['value']} in the description")
    for name in header.enumerators:
        if name not in described:
            problems.append(f"constant {name}: in the header, not in the description")
    return problems


def check(header_text, desc):
    header = Header(header_text)
    return header.problems + compare_functions(desc, header) + compare_constants(desc, header)


def main(argv):
    if len(argv) != 3:
        print("usage: check_header.py HEADER JSON", file=sys.stderr)
        return 2
    try:
        desc = api_description.load(argv[2])
    except (OSError, ValueError, api_description.DescriptionError) as error:
        print(f"{argv[2]}: {error}", file=sys.stderr)
        return 1
    with open(argv[1], encoding="utf-8") as handle:
        problems = check(handle.read(), desc)
    for problem in problems:
        print(f"{argv[1]}: {problem}", file=sys.stderr)
    if problems:
        return 1
    print(f"header matches the description: {len(api_description.functions(desc))} functions, "
          f"{len(desc['constants'])} constants, "
          f"{len(api_description.status_constants(desc))} status codes")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
