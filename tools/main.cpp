// tovrin: the command-line tool. Opens a meter over GPIB or RS-232 (or the
// simulated meter with --sim) through the driver library and runs one
// subcommand. Exits 0 on success, 1 with the status and its explanation on
// failure.
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>

#include "cli_options.h"
#include "commands_basic.h"
#include "demo.h"
#include "session.h"

using namespace tovrin::cli;

int main(int argc, char** argv) {
    CLI::App app{"tovrin: talk to the low-resistance meter through the tovrin driver"};
    app.require_subcommand(1);
    ConnectionOptions options;
    app.add_flag("--sim", options.simulated, "use the simulated meter instead of hardware");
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

    std::string text;
    CLI::App* idn = app.add_subcommand("idn", "print the instrument's identification");
    CLI::App* send = app.add_subcommand("send", "send a SCPI command, then check the error queue");
    send->add_option("TEXT", text, "the command")->required();
    CLI::App* query = app.add_subcommand("query", "send a SCPI query and print the answer");
    query->add_option("TEXT", text, "the query")->required();
    CLI::App* demo = app.add_subcommand("demo", "an end-to-end session against the simulated meter");

    CLI11_PARSE(app, argc, argv);

    if (demo->parsed()) options.simulated = true;
    Session session(options);
    if (idn->parsed()) return run_idn(session);
    if (send->parsed()) return run_send(session, text);
    if (query->parsed()) return run_query(session, text);
    if (demo->parsed()) return run_demo(session);
    return 1;
}
