"""The README's examples run as written, against the simulated meter."""

import os
import re

from support import PACKAGE_ROOT, run_python

README = os.path.join(PACKAGE_ROOT, "README.md")


def blocks(language):
    with open(README, encoding="utf-8") as handle:
        return re.findall(rf"```{language}\n(.*?)```", handle.read(), re.S)


def run(code, tmp_path):
    script = tmp_path / "example.py"
    script.write_text(code)
    # From another folder, as a user runs it; the package and the
    # library found as the environment of the suite says.
    result = run_python(str(script), cwd=str(tmp_path))
    assert result.returncode == 0, result.stderr
    return result.stdout


def test_the_first_example_prints_what_the_readme_says(driver_path, tmp_path):
    example, output = blocks("python")[0], blocks("text")[0]
    assert len(example.splitlines()) <= 10
    assert run(example, tmp_path) == output


def test_the_whole_task_opens_measures_sorts_and_reads_the_cooling_curve(driver_path, tmp_path):
    lines = run(blocks("python")[1], tmp_path).splitlines()
    assert lines[0] == "0.0123 OHM ToleranceCounts(below=0, inside=1, above=0, total=1)"
    # 29.5 s of samples every 0.2 s; the winding 1.3 times as hot as cold at the start.
    match = re.fullmatch(r"(\d+) records, R0 (\S+) OHM", lines[1])
    assert match, lines
    assert 145 <= int(match.group(1)) <= 160
    assert abs(float(match.group(2)) - 1.3 * 0.0123) < 1e-7


def test_the_errors_the_readme_shows_are_the_ones_the_package_raises():
    from test_arguments import REFUSED
    from test_opens import GPIB_REFUSED
    raised = {f"{error.__name__}: {message}" for _call, error, message in REFUSED}
    raised |= {f"{error.__name__}: {message}" for _value, error, message in GPIB_REFUSED}
    shown = [line for block in blocks("text") for line in block.splitlines()
             if line.startswith(("ValueError: ", "TypeError: "))]
    assert len(shown) >= 4
    assert [line for line in shown if line not in raised] == []
