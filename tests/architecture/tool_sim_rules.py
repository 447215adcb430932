"""The rooms of the command-line tool (tools/) and of the simulated meter
(sim/), for check_layout.py: which folders there are, which folder may
include which, where CLI11 may be compiled, and that neither reaches into the
driver's sources nor the simulator into the tool.

Each function returns the problems it found as "path:line: what" texts.
"""

import re

LOCAL_INCLUDE = re.compile(r'#\s*include\s*"([^"]+)"')
SYSTEM_INCLUDE = re.compile(r'#\s*include\s*<([^>]+)>')
COMMENT = re.compile(r'//[^\n]*|/\*.*?\*/', re.S)

# What the tool and the simulator include from outside themselves: the
# driver's public header (the tool only), the simulator's control interface
# and the tables generated from the API description.
GENERATED_API = {"tovrin_api_table.h", "tovrin_status_texts.h", "tovrin_gpib_timeouts.h",
                 "tovrin_gpib_calls.h"}

# tools/: the folders shared by every command, and one folder per command
# family. A family may include the shared folders and measure/ (the
# measurement every measuring command starts with); the demo, a tour of
# them all, every family.
TOOL_SHARED = {
    "command_line": {"connection", "output"},
    "connection": {"output"},
    "output": {"connection"},
}
TOOL_FAMILIES = {"measure", "compare", "cool", "shell", "info", "display", "demo", "help"}
TOOL_TOP_FILES = {"main.cpp", "command_registry.h", "CMakeLists.txt"}
TOOL_REGISTRY = "command_registry.h"
# The in-process serial meter for --serial --sim: the one file that starts
# the simulator's serial front, through its own header.
TOOL_SERIAL_SIM = ("connection/serial_sim_link.cpp", "serial/")

# sim/: the SCPI parser, the meter's core, the function modules, the two
# fronts (which reach the parser only through the meter), the public
# control header and the tests. The meter builds its modules from their
# list, and includes nothing else of modules/.
SIM_ALLOWED = {
    "scpi": set(),
    "meter": {"scpi"},
    "modules": {"scpi", "meter"},
    "gpib": {"meter", "modules", "include"},
    "serial": {"meter", "modules"},
    "include": set(),
    "tests": {"scpi", "meter", "modules", "gpib", "serial", "include"},
}
SIM_MODULE_LIST = "modules/meter_modules.h"


def _code_of(path):
    text = path.read_text(encoding="utf-8")
    # Comments may name what they like; keep line numbers.
    return COMMENT.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def _sources(root):
    return [p for p in sorted(root.rglob("*")) if p.suffix in (".cpp", ".h")]


def _includes(path):
    """(line number, kind, target) of each include: kind '"' or '<'."""
    for number, line in enumerate(_code_of(path).splitlines(), start=1):
        local = LOCAL_INCLUDE.search(line)
        if local:
            yield number, '"', local.group(1)
        system = SYSTEM_INCLUDE.search(line)
        if system:
            yield number, "<", system.group(1)


def _defines_commands(relative):
    name = relative.split("/")[-1]
    return (relative == "main.cpp" or relative.startswith("command_line/")
            or re.search(r"_(command|commands|arguments)\.cpp$", name) is not None)


def tool_problems(tools):
    found = []
    folders = set(TOOL_SHARED) | TOOL_FAMILIES
    for entry in sorted(tools.iterdir()):
        if entry.is_dir() and entry.name not in folders:
            found.append(f"{entry}: a folder the tool's layout does not know")
        if entry.is_file() and entry.name not in TOOL_TOP_FILES:
            found.append(f"{entry}: only main.cpp and {TOOL_REGISTRY} sit at the top of tools/;"
                         " a file belongs to a folder")
    for path in _sources(tools):
        relative = path.relative_to(tools).as_posix()
        folder = relative.split("/")[0] if "/" in relative else ""
        for number, kind, target in _includes(path):
            where = f"{path}:{number}"
            if kind == "<":
                if target.startswith("CLI/"):
                    if path.suffix == ".h":
                        found.append(f"{where}: a header includes CLI11; name its types with a"
                                     " forward declaration")
                    elif not _defines_commands(relative):
                        found.append(f"{where}: CLI11 outside the files that define commands"
                                     " (main.cpp, *_command.cpp, *_arguments.cpp, command_line/)")
                continue
            target_folder = target.split("/")[0] if "/" in target else ""
            if not target_folder:
                if target == TOOL_REGISTRY:
                    if not _defines_commands(relative) or folder in TOOL_SHARED:
                        found.append(f"{where}: {TOOL_REGISTRY} belongs to main.cpp and the"
                                     " files that define commands")
                elif target not in {"tovrin.h", "tovrin_sim.h"} | GENERATED_API:
                    found.append(f"{where}: {target} is neither the driver's public header nor"
                                 " a table generated from the API description")
                continue
            if (relative, target_folder + "/") == TOOL_SERIAL_SIM:
                continue
            if target_folder not in folders:
                found.append(f"{where}: {target} is not in a folder of the tool, which includes"
                             " only its own folders and the driver's public header")
            elif target_folder == folder or not folder:
                continue
            elif folder in TOOL_SHARED:
                if target_folder not in TOOL_SHARED[folder]:
                    found.append(f"{where}: {folder}/ may not include {target_folder}/")
            elif target_folder in TOOL_FAMILIES and folder != "demo" and \
                    target_folder != "measure":
                found.append(f"{where}: the {folder}/ family may not include the"
                             f" {target_folder}/ family")
    return found


def sim_problems(sim):
    found = []
    for entry in sorted(sim.iterdir()):
        if entry.is_dir() and entry.name not in SIM_ALLOWED:
            found.append(f"{entry}: a folder the simulator's layout does not know")
    for cmake in sorted(list(sim.rglob("CMakeLists.txt")) + list(sim.rglob("*.cmake"))):
        text = cmake.read_text(encoding="utf-8")
        for number, line in enumerate(text.splitlines(), start=1):
            code = line.split("#", 1)[0]
            if re.search(r"(\$\{PROJECT_SOURCE_DIR\}|\.\.)/(tools|src)\b", code):
                found.append(f"{cmake}:{number}: the simulator's build takes nothing of the"
                             f" tool's or the driver's: {line.strip()}")
    for path in _sources(sim):
        relative = path.relative_to(sim).as_posix()
        folder = relative.split("/")[0]
        if folder not in SIM_ALLOWED:
            continue
        for number, kind, target in _includes(path):
            if kind != '"':
                continue
            where = f"{path}:{number}"
            target_folder = target.split("/")[0] if "/" in target else ""
            if not target_folder:
                if target == "tovrin_sim.h":
                    target_folder = "include"
                elif target in GENERATED_API:
                    continue
                else:
                    found.append(f"{where}: {target}: the simulator shares no code with the"
                                 " driver or the tool")
                    continue
            if target_folder not in SIM_ALLOWED:
                found.append(f"{where}: {target} is not in a folder of the simulator, which"
                             " shares no code with the driver or the tool")
            elif target_folder == folder or target_folder in SIM_ALLOWED[folder]:
                continue
            elif folder == "meter" and target == SIM_MODULE_LIST:
                continue
            else:
                found.append(f"{where}: {folder}/ may not include {target_folder}/")
    return found
