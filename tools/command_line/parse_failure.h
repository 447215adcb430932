// What the tool says when its line does not parse: CLI11's message, then,
// for a word that is no command of the tool or no option of the command,
// the one it was likely meant to be ("did you mean measure?"), or else the
// list of the commands.
#pragma once

#include <string>

namespace CLI {
class App;
class ParseError;
}  // namespace CLI

namespace tovrin::cli {

// Prints it all on stderr (the help and the version on stdout, as asked);
// returns the exit status: 0 for --help and --version, else 2.
int report_parse_failure(CLI::App& app, const CLI::ParseError& error);

// The names of the tool's commands, in the order of the help.
std::string command_list(const CLI::App& app);

}  // namespace tovrin::cli
