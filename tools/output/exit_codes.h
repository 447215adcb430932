// The tool's exit statuses, as --help and the README list them.
#pragma once

namespace tovrin::cli {

inline constexpr int kExitSuccess = 0;
// The meter, the bus or the driver failed (the status and its text on stderr).
inline constexpr int kExitFailure = 1;
// The command line was wrong: nothing was sent to a meter.
inline constexpr int kExitUsage = 2;

}  // namespace tovrin::cli
