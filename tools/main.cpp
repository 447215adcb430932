// tovrin: the command-line tool. Opens a meter over GPIB or RS-232 (or the
// simulated meter with --sim) through the driver library and runs one
// subcommand. Exits 0 on success, 1 when the meter, the bus or the driver
// failed (with the status and its explanation), 2 on a usage error.
#include <CLI/CLI.hpp>

#include "command_line/connection_arguments.h"
#include "command_registry.h"
#include "connection/connection_options.h"
#include "connection/session.h"
#include "output/exit_codes.h"
#include "output/wire_log.h"

using namespace tovrin::cli;

namespace {

constexpr char kExitStatusHelp[] =
    "Exit status: 0 success; 1 the meter, the bus or the driver failed (the status, its text\n"
    "and what the meter said on stderr); 2 a usage error (nothing was sent to a meter).";

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"tovrin: talk to the low-resistance meter through the tovrin driver"};
    app.set_version_flag("--version", "tovrin " TOVRIN_TOOL_VERSION);
    app.require_subcommand(1);
    ConnectionOptions options;
    add_connection_options(app, options);

    Subcommands commands;
    for (AddCommand add_command : kCommandTable) add_command(app, commands);
    for (const Subcommand& command : commands) add_connection_options(*command.app, options);
    app.footer(kExitStatusHelp);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version end here too, with 0.
        return app.exit(error) == 0 ? kExitSuccess : kExitUsage;
    }

    for (const Subcommand& command : commands) {
        if (!command.app->parsed()) continue;
        if (command.needs_simulator) options.simulated = true;
        if (!start_wire_log(options)) return kExitUsage;
        Session session(options);
        int exit_status = command.run(session);
        print_wire_log(session);
        return exit_status;
    }
    return kExitUsage;
}
