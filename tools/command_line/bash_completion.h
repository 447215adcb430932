// The completion script for bash, generated from the tool's commands and
// their options as the command table adds them, so that it follows the
// tool: the commands, each command's options (and the connection options),
// the named choices of an option, file names after a file option.
#pragma once

#include <string>

namespace CLI {
class App;
}  // namespace CLI

namespace tovrin::cli {

std::string bash_completion_script(CLI::App& app);

}  // namespace tovrin::cli
