// The NI-488.2 calls the driver needs from the library it loads. It mirrors
// the driver's loader (src/platform/posix/gpib_library_posix.cpp and
// src/platform/win32/gpib_library_win32.cpp): change both together, so that
// `tovrin info` names exactly what the driver would miss.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tovrin::cli {

struct RequiredGpibCall {
    const char* name;
    // What the Windows loader takes in its place (ni4882.dll has no ibpad,
    // ibtmo, ibeos, nor ThreadIbcntl); the POSIX loader takes no other.
    const char* windows_replacement;
};

inline constexpr RequiredGpibCall kRequiredGpibCalls[] = {
    {"ibdev", nullptr},    {"ibonl", nullptr},         {"ibpad", "ibconfig"},
    {"ibtmo", "ibconfig"}, {"ibclr", nullptr},         {"ibeos", "ibconfig"},
    {"ibwrt", nullptr},    {"ibrd", nullptr},          {"ibloc", nullptr},
    {"ibwait", nullptr},   {"ibrsp", nullptr},         {"ThreadIberr", nullptr},
    {"ThreadIbcntl", "ThreadIbcnt"},
};

// The required calls a library lacks, given whether it exports a name;
// with the Windows loader's replacements when windows is true.
std::vector<std::string> missing_gpib_calls(const std::function<bool(const char*)>& exports,
                                            bool windows);

}  // namespace tovrin::cli
