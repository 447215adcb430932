// tovrin: the command-line tool. Opens a meter over GPIB or RS-232 (or the
// simulated meter with --sim) through the driver library and runs one
// subcommand. Exits 0 on success, 1 when the meter, the bus or the driver
// failed (with the status and its explanation), 2 on a usage error, 130
// after Ctrl-C (128 + the signal's number).
#include <CLI/CLI.hpp>

#include "command_line/connection_arguments.h"
#include "command_line/help_formatter.h"
#include "command_line/parse_failure.h"
#include "command_registry.h"
#include "connection/connection_options.h"
#include "connection/interruption.h"
#include "connection/session.h"
#include "output/exit_codes.h"
#include "output/session_end.h"
#include "output/wire_log.h"

using namespace tovrin::cli;

namespace {

constexpr char kExitStatusHelp[] =
    "Exit status: 0 success; 1 the meter, the bus or the driver failed (the status, its text\n"
    "and what the meter said on stderr); 2 a usage error (nothing was sent to a meter); 130\n"
    "after Ctrl-C (measure, compare, cool and shell first stop what they wait on, write what\n"
    "they read and return the meter to local). tovrin help COMMAND tells about one command.";

}  // namespace

int main(int argc, char** argv) {
    // Before any thread starts: each one leaves the signals to the watcher.
    watch_for_interruption();
    // Named, not the path it was started by: the help's usage lines say
    // "tovrin".
    CLI::App app{"tovrin: talk to the low-resistance meter through the tovrin driver", "tovrin"};
    app.formatter(make_help_formatter());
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
        return report_parse_failure(app, error);
    }

    for (const Subcommand& command : commands) {
        if (!command.app->parsed()) continue;
        if (command.needs_simulator) options.simulated = true;
        if (!start_wire_log(options)) return kExitUsage;
        if (command.handles_interruption) let_command_handle_interruption();
        Session session(options);
        int exit_status = command.run(session);
        return end_session(session, exit_status);
    }
    return kExitUsage;
}
