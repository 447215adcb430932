#include "command_line/connection_arguments.h"

#include <CLI/CLI.hpp>

#include "command_line/value_checks.h"
#include "connection/gpib_timeout.h"

namespace tovrin::cli {

namespace {

#ifdef _WIN32
// No pty on Windows to put an in-process serial meter on.
constexpr char kSimHelp[] =
    "use the simulated meter instead of hardware (GPIB only here; for RS-232 serve it with "
    "tovrin-sim --port on one end of a null-modem pair and use --serial with --device on the "
    "other). Each call starts a fresh meter: nothing carries over to the next call (tovrin shell "
    "keeps one meter for a whole session)";
#else
constexpr char kSimHelp[] =
    "use the simulated meter instead of hardware (with --serial: on a pty inside the tool). "
    "Each call starts a fresh meter: nothing carries over to the next call (tovrin shell keeps one "
    "meter for a whole session)";
#endif

// The driver's bound on a device path.
constexpr std::size_t kLongestDevicePath = 1023;

}  // namespace

void add_connection_options(CLI::App& app, ConnectionOptions& options) {
    auto in_group = [](CLI::Option* option) { option->group(kConnectionGroup); };
    in_group(app.add_flag("--sim", options.simulated, kSimHelp));
    // The defaults in words: the Python package's tests read them here.
    in_group(app.add_option("--gpib", options.gpib_address, "GPIB primary address, default 5")
                 ->type_name("ADDRESS")
                 ->transform(int_range(0, 30)));
    in_group(app.add_option("--timeout", options.timeout_s,
                            "GPIB bus time-out in seconds (the smallest NI-488.2 time-out that "
                            "covers it: 10 s is T10s, 12 s T30s); default 10 s, 1 s for measure "
                            "and compare, whose Ctrl-C stops a reading within it; a reading may "
                            "take longer")
                 ->type_name("SECONDS")
                 ->transform(positive_up_to(kLongestGpibTimeout)));
    in_group(app.add_flag("--reset", options.reset, "reset the instrument while opening"));
    in_group(app.add_option("--serial", options.serial_port, "use RS-232 on this COM port")
                 ->type_name("PORT")
                 ->transform(int_range(1, 4)));
    in_group(app.add_option("--device", options.serial_device,
                            "device path of the COM port, /dev/ttyS<port-1> unless given")
                 ->type_name("PATH")
                 ->check(text_at_most(kLongestDevicePath)));
    in_group(app.add_option("--baud", options.baud_rate, "baud rate, default 9600")
                 ->type_name("BAUD")
                 ->transform(int_range(1200, 19200)));
    in_group(app.add_option("--serial-timeout", options.serial_timeout,
                            "serial time-out per read and write in seconds, default 2")
                 ->type_name("SECONDS")
                 ->transform(real_range(0.0, kLongestSerialTimeout)));
    in_group(app.add_option("--group", options.group_address, "serial group address, default 1")
                 ->type_name("ADDRESS")
                 ->transform(int_range(0, 15)));
    in_group(app.add_option("--user", options.user_address, "serial user address, default 2")
                 ->type_name("ADDRESS")
                 ->transform(int_range(0, 15)));
    in_group(
        app.add_flag("--bcc", options.block_check, "serial frames carry a block check character"));
    in_group(app.add_flag("--trace", options.trace,
                          "after the command, print the dialogue with the meter on stderr"));
    in_group(app.add_flag("--sim-log", options.sim_log,
                          "with --sim: after the command, print on stderr whether the simulated "
                          "meter is left in remote and the messages it received"));
}

}  // namespace tovrin::cli
