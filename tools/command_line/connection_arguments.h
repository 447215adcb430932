// The connection options (--sim, --gpib, --serial, ...), accepted before the
// command and after it: they are added to the tool and to every command,
// bound to the one ConnectionOptions, and each command's help lists them.
#pragma once

#include "connection/connection_options.h"

namespace CLI {
class App;
}  // namespace CLI

namespace tovrin::cli {

inline constexpr char kConnectionGroup[] = "Connection options (before or after the command)";

void add_connection_options(CLI::App& app, ConnectionOptions& options);

}  // namespace tovrin::cli
