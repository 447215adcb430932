// The NI-488.2 calls the driver needs from the library it loads: those of
// the one list in the API description (tovrin_gpib_calls.h), from which the
// driver's loader takes them too, so that `tovrin info` names exactly what
// the driver would miss.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tovrin::cli {

// The required calls a library lacks, given whether it exports a name;
// with what the Windows loader takes in place of some (ni4882.dll has no
// ibpad, ibtmo, ibeos, nor ThreadIbcntl) when windows is true.
std::vector<std::string> missing_gpib_calls(const std::function<bool(const char*)>& exports,
                                            bool windows);

}  // namespace tovrin::cli
