#!/usr/bin/env python3
"""The rules of tool_sim_rules.py must catch each break, not only pass on a
tree that keeps them: a small tree that holds, then one break per case."""

import os
import pathlib
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tool_sim_rules  # noqa: E402

# A tree in which every rule holds: path -> text.
GOOD_TREE = {
    "tools/main.cpp": '#include <CLI/CLI.hpp>\n#include "command_registry.h"\n'
                      '#include "command_line/connection_arguments.h"\n',
    "tools/command_registry.h": '#include "connection/session.h"\nnamespace CLI { class App; }\n',
    "tools/command_line/connection_arguments.cpp": '#include <CLI/CLI.hpp>\n'
                                                   '#include "connection/gpib_timeout.h"\n',
    "tools/connection/session.h": '#include "tovrin.h"\n',
    "tools/connection/gpib_timeout.h": '#include "tovrin_gpib_timeouts.h"\n',
    "tools/connection/serial_sim_link.cpp": '#include "serial/pty_server.h"\n',
    "tools/output/failure_report.h": '#include "connection/session.h"\n',
    "tools/measure/measurement_setup.h": '#include "command_line/choice_table.h"\n',
    "tools/measure/measurement_arguments.cpp": '#include <CLI/CLI.hpp>\n',
    "tools/compare/compare_command.cpp": '#include <CLI/CLI.hpp>\n#include "command_registry.h"\n'
                                         '#include "measure/measurement_setup.h"\n',
    "tools/demo/demo_command.cpp": '#include "compare/sorting_run.h"\n#include "cool/x.h"\n',
    "sim/scpi/command_tree.h": '#include "scpi/program_message.h"\n',
    "sim/meter/meter.cpp": '#include "scpi/command_tree.h"\n#include "modules/meter_modules.h"\n',
    "sim/modules/cooling_module.cpp": '#include "meter/meter.h"\n',
    "sim/gpib/timeout_codes.h": '#include "tovrin_gpib_timeouts.h"\n#include "tovrin_sim.h"\n',
    "sim/serial/served_line.h": '#include "modules/cooling_module.h"\n',
    "sim/tests/gpib/front_test.cpp": '#include "gpib/sim_bus.h"\n',
    "sim/serial/CMakeLists.txt": "include(${PROJECT_SOURCE_DIR}/cmake/cli11.cmake)\n",
}

# (what breaks, path, its new text, a part of the problem reported)
BREAKS = [
    ("a header includes CLI11", "tools/measure/measurement_setup.h",
     "#include <CLI/CLI.hpp>\n", "a header includes CLI11"),
    ("CLI11 in a file that defines no command", "tools/output/reading_output.cpp",
     "#include <CLI/CLI.hpp>\n", "CLI11 outside the files that define commands"),
    ("a shared folder includes a family", "tools/output/failure_report.h",
     '#include "measure/measurement_setup.h"\n', "output/ may not include measure/"),
    ("connection/ includes the command line", "tools/connection/session.h",
     '#include "command_line/value_checks.h"\n', "connection/ may not include command_line/"),
    ("a family includes another", "tools/cool/cool_command.cpp",
     '#include "compare/sorting_run.h"\n', "the cool/ family may not include the compare/"),
    ("the registry outside the command files", "tools/measure/measurement_setup.cpp",
     '#include "command_registry.h"\n', "command_registry.h belongs to main.cpp"),
    ("the tool reaches into the driver", "tools/connection/session.cpp",
     '#include "core/driver_state.h"\n', "not in a folder of the tool"),
    ("the tool reaches into the simulator", "tools/info/environment_report.cpp",
     '#include "meter/meter.h"\n', "not in a folder of the tool"),
    ("a file at the top of tools/", "tools/helpers.cpp", "\n", "only main.cpp and"),
    ("a folder the tool does not know", "tools/misc/thing.h", "\n",
     "a folder the tool's layout does not know"),
    ("the simulator includes the tool", "sim/gpib/control_interface.cpp",
     '#include "connection/session.h"\n', "not in a folder of the simulator"),
    ("the simulator includes the driver", "sim/serial/block_protocol.cpp",
     '#include "tovrin.h"\n', "the simulator shares no code"),
    ("the parser includes the meter", "sim/scpi/scpi_errors.cpp",
     '#include "meter/status_model.h"\n', "scpi/ may not include meter/"),
    ("the meter includes a module", "sim/meter/meter.cpp",
     '#include "modules/cooling_module.h"\n', "meter/ may not include modules/"),
    ("one front includes the other", "sim/serial/served_line.cpp",
     '#include "gpib/sim_bus.h"\n', "serial/ may not include gpib/"),
    ("the simulator's build takes the tool's", "sim/serial/CMakeLists.txt",
     "include(${PROJECT_SOURCE_DIR}/tools/cli11.cmake)\n", "takes nothing of the tool's"),
    ("a folder the simulator does not know", "sim/model/meter.h", "\n",
     "a folder the simulator's layout does not know"),
]


def problems_of(tree):
    with tempfile.TemporaryDirectory() as directory:
        root = pathlib.Path(directory)
        for path, text in tree.items():
            (root / path).parent.mkdir(parents=True, exist_ok=True)
            (root / path).write_text(text, encoding="utf-8")
        return (tool_sim_rules.tool_problems(root / "tools") +
                tool_sim_rules.sim_problems(root / "sim"))


class Rules(unittest.TestCase):
    def test_a_tree_that_keeps_the_rules_passes(self):
        self.assertEqual(problems_of(GOOD_TREE), [])

    def test_each_break_is_named(self):
        for what, path, text, expected in BREAKS:
            with self.subTest(what):
                tree = dict(GOOD_TREE)
                tree[path] = tree.get(path, "") + text
                found = problems_of(tree)
                self.assertEqual(len(found), 1, found)
                self.assertIn(expected, found[0])
                # It names the file, or for a folder out of place the folder.
                self.assertIn(path.rsplit("/", 1)[0], found[0])

    def test_comments_may_name_anything(self):
        tree = dict(GOOD_TREE)
        tree["tools/output/json_text.h"] = '// #include <CLI/CLI.hpp> is not needed here\n'
        self.assertEqual(problems_of(tree), [])


if __name__ == "__main__":
    unittest.main()
