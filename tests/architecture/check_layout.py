#!/usr/bin/env python3
"""check_layout.py SRC [TOOLS SIM]: fails, naming file and line, when the driver's sources
break the layering: an operating-system header or call outside src/platform/,
or a file that includes a folder its layer may not see; or the call
convention: driver_status written anywhere but the one entry and exit of the
exported calls, an exported function called from inside the driver (a lock
around every exported call could not be taken twice), the process's
interface_kind touched anywhere but where the call's bus is chosen (core);
or a namespace that is not its folder's.

Each folder may include the folders listed for it (and itself); core and the
public header are open to all. Dependencies point downwards:
functions -> instrument -> exchange -> core; the buses (gpib, serial) see of
exchange only the interfaces they implement, and platform only the backend
interfaces of the buses. exchange knows no bus: each bus's route registers
itself, and each bus's open selects it.

With TOOLS and SIM, also the rooms of the command-line tool and of the
simulated meter (tool_sim_rules.py): their folders, which may include which,
CLI11 only where commands are defined and never in a header, and neither
reaching into the driver's sources nor the simulator into the tool.
"""

import pathlib
import re
import sys

sys.dont_write_bytecode = True
import tool_sim_rules  # noqa: E402 (after the bytecode switch)

# Folder -> folders it may include besides itself and core.
ALLOWED = {
    "core": set(),
    "exchange": set(),
    "gpib": set(),
    "serial": set(),
    "platform": {"gpib", "serial"},
    "instrument": {"exchange", "gpib", "serial"},
    "functions": {"exchange", "instrument"},
}
# The interfaces a bus implements are declared above it, in exchange/; a bus
# may include those and nothing else of that layer.
BUS_INTERFACES = {"exchange/transport.h", "exchange/record_source.h"}

# What only src/platform/ may touch: the system headers of the two operating
# systems and the calls behind them.
PLATFORM_HEADERS = re.compile(
    r'#\s*include\s*<(dlfcn\.h|termios\.h|asm/termbits\.h|sys/ioctl\.h|windows\.h|'
    r'winbase\.h|fcntl\.h|unistd\.h|poll\.h|sys/select\.h|sys/file\.h|sys/syscall\.h|'
    r'linux/futex\.h|pthread\.h)>')
PLATFORM_CALLS = re.compile(
    r'\b(dlopen|dlsym|dlclose|dlerror|flock|syscall|pthread_\w+|tcgetattr|tcsetattr|cfsetispeed|cfsetospeed|cfmakeraw|'
    r'tcflush|ioctl|LoadLibrary\w*|GetProcAddress|FreeLibrary|CreateFile\w*|ReadFile|'
    r'WriteFile|SetCommState|GetCommState|SetCommTimeouts|PurgeComm|CloseHandle)\s*\(')
# The one place that stores a call's status.
STATUS_STORE = "core/exported_call.cpp"
STATUS_WRITE = re.compile(r'(?<!int )\bdriver_status\s*=(?!=)')
# An exported function's own definition names it once; any other mention
# followed by "(" is a call.
EXPORTED_CALL = re.compile(r'\b(tovrin_\w+)\s*\(')
EXPORTED_DEFINITION = re.compile(r'TOVRIN_CALL\s+tovrin_\w+\s*\(')
# Where interface_kind may appear: the route's selection, the two opens that
# set it and the close that reads it.
INTERFACE_KIND_FILES = {"core/driver_state.h", "core/driver_state.cpp",
                        # the call's bus: pinned, the thread's choice, or the process's
                        "core/exported_call.cpp", "core/exported_call.h"}
# The process-wide variable, not a route's interface_kind() member.
INTERFACE_KIND = re.compile(r'\binterface_kind\b(?!\s*\()')
# Each folder's code lives in tovrin::<folder>; a platform backend also
# defines the hooks that gpib/ and serial/ declare for it, in theirs.
NAMESPACE = re.compile(r'^namespace tovrin::(\w+)')
EXTRA_NAMESPACES = {"platform": {"gpib", "serial", "core"}}
LOCAL_INCLUDE = re.compile(r'#\s*include\s*"(([a-z_]+)/[^"]+)"')
COMMENT = re.compile(r'//[^\n]*|/\*.*?\*/', re.S)


def code_of(path):
    text = path.read_text(encoding="utf-8")
    # Comments may name what they like; keep line numbers.
    return COMMENT.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def problems(src):
    found = []
    folders = {p.name for p in src.iterdir() if p.is_dir()}
    for unknown in sorted(folders - set(ALLOWED)):
        found.append(f"{src / unknown}: a folder the layering does not know")
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        layer = path.relative_to(src).parts[0]
        if layer not in ALLOWED:
            continue
        code = code_of(path)
        relative = path.relative_to(src).as_posix()
        for number, line in enumerate(code.splitlines(), start=1):
            where = f"{path}:{number}"
            if relative != STATUS_STORE and STATUS_WRITE.search(line):
                found.append(f"{where}: driver_status is stored only in {STATUS_STORE}")
            if not EXPORTED_DEFINITION.search(line):
                for call in EXPORTED_CALL.findall(line):
                    found.append(f"{where}: {call} called inside the driver; call what it calls")
            if relative not in INTERFACE_KIND_FILES and INTERFACE_KIND.search(line):
                found.append(f"{where}: the process's interface_kind touched outside the choice of the call's bus")
            namespace = NAMESPACE.match(line)
            if namespace and namespace.group(1) != layer and \
                    namespace.group(1) not in EXTRA_NAMESPACES.get(layer, set()):
                found.append(f"{where}: tovrin::{namespace.group(1)} in {layer}/")
            if layer != "platform":
                if PLATFORM_HEADERS.search(line):
                    found.append(f"{where}: system header outside src/platform: {line.strip()}")
                if PLATFORM_CALLS.search(line):
                    found.append(f"{where}: system call outside src/platform: {line.strip()}")
            match = LOCAL_INCLUDE.search(line)
            if match:
                target = match.group(2)
                if target in (layer, "core") or target in ALLOWED[layer]:
                    continue
                if layer in ("gpib", "serial") and match.group(1) in BUS_INTERFACES:
                    continue
                if target in ALLOWED:
                    found.append(f"{where}: {layer}/ may not include {target}/")
    return found


def main():
    if len(sys.argv) not in (2, 4):
        print("usage: check_layout.py SRC [TOOLS SIM]", file=sys.stderr)
        return 2
    roots = [pathlib.Path(arg) for arg in sys.argv[1:]]
    found = problems(roots[0])
    if len(roots) == 3:
        found += tool_sim_rules.tool_problems(roots[1]) + tool_sim_rules.sim_problems(roots[2])
    for problem in found:
        print(problem)
    if found:
        return 1
    print("layering holds in " + ", ".join(str(root) for root in roots))
    return 0


if __name__ == "__main__":
    sys.exit(main())
