#!/usr/bin/env python3
"""check_man_pages.py TOOL PAGE [TOOL PAGE ...]: fails when a manual page does not render
without warnings (groff -man -ww), or when it lacks an option or a command that the tool's
own --help (and each of its commands' --help) lists: the pages are to show the tools as they
are.
"""

import os
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])(--?[A-Za-z][\w-]*)")


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=60, **kwargs)


def help_text(tool, *args):
    result = run([tool, *args, "--help"])
    if result.returncode != 0:
        raise RuntimeError(f"{tool} {' '.join(args)} --help failed: {result.stderr}")
    return result.stdout


def listed(help_output):
    """The options and the commands a --help lists."""
    options, commands, section = set(), [], None
    for line in help_output.splitlines():
        if re.match(r"^\S.*:$", line):
            section = line[:-1]
        elif section in ("Options", "Positionals"):
            options.update(OPTION.findall(line))
        elif section == "Subcommands" and re.match(r"^  \S", line):
            commands.append(line.split()[0])
    return options, commands


def rendered(page):
    """The page as text, or the warnings groff gave."""
    warnings = run(["groff", "-man", "-Tutf8", "-ww", "-z", page]).stderr
    # Without hyphenation, on long lines, and plain: every option stays one word.
    text = run(["groff", "-man", "-Tutf8", "-rHY=0", "-rLL=300n", "-P-cbou", page],
               env={**os.environ, "LC_ALL": "C.UTF-8"}).stdout
    return text, warnings


def check(tool, page):
    text, warnings = rendered(page)
    problems = [f"{page}: groff: {line}" for line in warnings.splitlines()]
    lines = {line.strip() for line in text.splitlines()}
    options, commands = listed(help_text(tool))
    for command in commands:
        if command not in lines:
            problems.append(f"{page}: no section for the command '{command}'")
        command_options, _ = listed(help_text(tool, command))
        options |= command_options
    for option in sorted(options):
        if not re.search(rf"(?<![\w-]){re.escape(option)}(?![\w-])", text):
            problems.append(f"{page}: the option {option} is missing")
    return problems


def main(argv):
    pairs = argv[1:]
    if not pairs or len(pairs) % 2:
        print("usage: check_man_pages.py TOOL PAGE [TOOL PAGE ...]", file=sys.stderr)
        return 2
    problems = []
    for tool, page in zip(pairs[::2], pairs[1::2]):
        problems += check(tool, page)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        return 1
    print(f"{len(pairs) // 2} manual pages render and show every option")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
