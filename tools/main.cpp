// tovrin: the command-line tool. Opens a meter over GPIB or RS-232 (or the
// simulated meter with --sim) through the driver library and runs one
// subcommand. Exits 0 on success, 1 with the status and its explanation on
// failure.
#include <CLI/CLI.hpp>

#include "cli_options.h"
#include "command_registry.h"
#include "session.h"

using namespace tovrin::cli;

int main(int argc, char** argv) {
    CLI::App app{"tovrin: talk to the low-resistance meter through the tovrin driver"};
    app.set_version_flag("--version", "tovrin " TOVRIN_TOOL_VERSION);
    app.require_subcommand(1);
    ConnectionOptions options;
#ifdef _WIN32
    // No pty on Windows to put an in-process serial meter on.
    app.add_flag("--sim", options.simulated,
                 "use the simulated meter instead of hardware (GPIB only here; for RS-232 serve "
                 "it with tovrin-sim --port on one end of a null-modem pair and use --serial "
                 "with --device on the other)");
#else
    app.add_flag("--sim", options.simulated, "use the simulated meter instead of hardware");
#endif
    app.add_option("--gpib", options.gpib_address, "GPIB primary address (0..30)")
        ->check(CLI::Range(0, 30));
    app.add_option("--timeout", options.gpib_timeout, "NI-488.2 time-out code (13 = T10s)");
    app.add_flag("--reset", options.reset, "reset the instrument while opening");
    app.add_option("--serial", options.serial_port, "use RS-232 on this COM port (1..4)")
        ->check(CLI::Range(1, 4));
    app.add_option("--device", options.serial_device, "device path of the COM port");
    app.add_option("--baud", options.baud_rate, "baud rate (1200..19200)");
    app.add_option("--serial-timeout", options.serial_timeout, "serial time-out in seconds");
    app.add_option("--group", options.group_address, "serial group address (0..15)");
    app.add_option("--user", options.user_address, "serial user address (0..15)");
    app.add_flag("--bcc", options.block_check, "serial frames carry a block check character");

    Subcommands commands;
    add_basic_commands(app, commands);
    add_measure_command(app, commands);
    add_correction_command(app, commands);
    add_compare_command(app, commands);
    add_display_command(app, commands);
    add_cool_command(app, commands);
    add_demo_command(app, commands);

    CLI11_PARSE(app, argc, argv);

    for (const Subcommand& command : commands) {
        if (!command.app->parsed()) continue;
        if (command.needs_simulator) options.simulated = true;
        Session session(options);
        return command.run(session);
    }
    return 1;
}
