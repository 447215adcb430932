// The tool's commands, one room each. A command lives in the folder of its
// family as <family>/<name>_command.cpp: its options struct, its run
// function (plain C++ on a Session) and its add_<name>_command, which adds
// its options to the app and hands back what to run once the command line
// is parsed. A new command is that file, its declaration below and its row
// in kCommandTable; what it shares with other commands comes from
// command_line/ (option checks, connection options), connection/ (the
// session) and output/ (texts, files, failure reports).
//
// CLI11 is compiled only where commands and their options are defined:
// main.cpp, the *_command.cpp and *_arguments.cpp files and command_line/.
// Headers name CLI11's types without including it.
#pragma once

#include <functional>
#include <vector>

#include "connection/session.h"

namespace CLI {
class App;
}  // namespace CLI

namespace tovrin::cli {

struct Subcommand {
    CLI::App* app;
    std::function<int(Session&)> run;
    bool needs_simulator = false;       // demo: always the simulated meter
    bool handles_interruption = false;  // Ctrl-C stops what it waits on, then ends it (130)
};

using Subcommands = std::vector<Subcommand>;
using AddCommand = void (*)(CLI::App& app, Subcommands& commands);

void add_basic_commands(CLI::App& app, Subcommands& commands);      // shell/message_commands
void add_shell_command(CLI::App& app, Subcommands& commands);       // shell/
void add_measure_command(CLI::App& app, Subcommands& commands);     // measure/
void add_correction_command(CLI::App& app, Subcommands& commands);  // compare/
void add_compare_command(CLI::App& app, Subcommands& commands);     // compare/
void add_display_command(CLI::App& app, Subcommands& commands);     // display/
void add_cool_command(CLI::App& app, Subcommands& commands);        // cool/
void add_scan_command(CLI::App& app, Subcommands& commands);        // info/
void add_info_command(CLI::App& app, Subcommands& commands);        // info/
void add_demo_command(CLI::App& app, Subcommands& commands);        // demo/
void add_help_command(CLI::App& app, Subcommands& commands);        // help/
void add_completion_command(CLI::App& app, Subcommands& commands);  // help/

// In the order --help and the manual page list them.
inline constexpr AddCommand kCommandTable[] = {
    add_basic_commands,  add_shell_command,   add_measure_command, add_correction_command,
    add_compare_command, add_display_command, add_cool_command,    add_scan_command,
    add_info_command,    add_demo_command,    add_help_command,    add_completion_command,
};

}  // namespace tovrin::cli
