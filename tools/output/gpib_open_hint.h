// What to do when a GPIB open found no descriptor (220): the NI-488.2
// library is missing, or it loaded and its board is not set up. The driver's
// detail tells which: a library that loaded names its refused ibdev.
#pragma once

#include <string>

namespace tovrin::cli {

// The advice for a failed GPIB open, from the driver's detail of it.
std::string gpib_open_hint(const std::string& detail);

}  // namespace tovrin::cli
