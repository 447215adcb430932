// How a subcommand joins the tool: it adds its options to the app and hands
// back what to run once the command line is parsed.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <vector>

#include "connection/session.h"

namespace tovrin::cli {

struct Subcommand {
    CLI::App* app;
    std::function<int(Session&)> run;
    bool needs_simulator = false;  // demo: always the simulated meter
};

using Subcommands = std::vector<Subcommand>;

void add_basic_commands(CLI::App& app, Subcommands& commands);
void add_demo_command(CLI::App& app, Subcommands& commands);
void add_measure_command(CLI::App& app, Subcommands& commands);
void add_correction_command(CLI::App& app, Subcommands& commands);
void add_compare_command(CLI::App& app, Subcommands& commands);
void add_display_command(CLI::App& app, Subcommands& commands);
void add_cool_command(CLI::App& app, Subcommands& commands);
void add_info_command(CLI::App& app, Subcommands& commands);
void add_scan_command(CLI::App& app, Subcommands& commands);
void add_shell_command(CLI::App& app, Subcommands& commands);

}  // namespace tovrin::cli
