#!/usr/bin/env python3
"""cli_commands_section.py TOOL OUTPUT: writes a help2man include file with a COMMANDS
section: for each subcommand that `TOOL --help` lists, its own `TOOL NAME --help`
(description, usage, positionals and options) as roff, so that the manual page shows every
subcommand's options as the tool itself does.

The help is CLI11's: a section is a line ending in ':' ("Options:", "Positionals:"); an entry
starts two blanks in, its text is what follows two or more blanks on that line or the more
deeply indented lines below it. A line at the margin after the sections that is no section
starts the command's footer, which runs to the end and is shown as it is laid out.
"""

import re
import subprocess
import sys

ENTRY = re.compile(r"^  (?P<name>\S.*?)(?:\s{2,}(?P<text>\S.*))?$")
CONTINUATION = re.compile(r"^\s{4,}(?P<text>\S.*)$")


def run_help(tool, *args):
    # argv[0] "tovrin": the usage lines then name the tool, not its build path.
    result = subprocess.run(["tovrin", *args, "--help"], executable=tool, capture_output=True,
                            text=True, check=True, timeout=60)
    return result.stdout


def sections(help_text):
    """The help's lines: (description lines, {section: [(name, text)]}, footer lines)."""
    head, found, current, footer = [], {}, None, []
    for line in help_text.splitlines():
        if footer or (current is not None and re.match(r"^\S.*[^:]$", line)):
            footer.append(line)
        elif re.match(r"^\S.*:$", line) and not line.startswith("Usage:"):
            current = found.setdefault(line[:-1], [])
        elif current is None:
            if line.strip():
                head.append(line)
        elif (entry := ENTRY.match(line)) and not CONTINUATION.match(line):
            current.append([entry.group("name"), entry.group("text") or ""])
        elif (more := CONTINUATION.match(line)) and current:
            current[-1][1] = (current[-1][1] + " " + more.group("text")).strip()
    return head, found, footer


def roff(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text[:1] in (".", "'") else text


def command_section(tool, name):
    head, found, footer = sections(run_help(tool, name))
    out = [f'.SS "{name}"']
    for line in head:
        if line.startswith("Usage: "):
            out += [".PP", f"\\fB{roff(line[len('Usage: '):])}\\fR"]
        else:
            out += [".PP", roff(line)]
    for section in ("Positionals", "Options"):
        for option, text in found.get(section, []):
            if option.startswith("-h,--help"):
                continue
            words = option.split(" ", 1)
            term = f"\\fB{roff(words[0])}\\fR" + (f" {roff(words[1])}" if len(words) > 1 else "")
            out += [".TP", term, roff(text)]
    if footer:
        out += [".PP", ".nf"] + [roff(line) if line else "" for line in footer] + [".fi"]
    return out


def main(argv):
    if len(argv) != 3:
        print("usage: cli_commands_section.py TOOL OUTPUT", file=sys.stderr)
        return 2
    tool, output = argv[1], argv[2]
    _, found, _ = sections(run_help(tool))
    commands = [name for name, _ in found.get("Subcommands", [])]
    if not commands:
        print(f"{tool} --help lists no subcommands", file=sys.stderr)
        return 1
    lines = ["[COMMANDS]",
             "One command with its own options; the connection options above go before or "
             "after it:"]
    for name in commands:
        lines += command_section(tool, name)
    with open(output, "w", encoding="utf-8") as handle:
        handle.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
