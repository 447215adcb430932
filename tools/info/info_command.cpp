// tovrin info: the environment report, and with --sim or --connect the
// instrument the connection options name.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "command_registry.h"
#include "info/environment_report.h"
#include "output/driver_diagnostics.h"
#include "output/exit_codes.h"
#include "output/failure_report.h"
#include "tovrin.h"

namespace tovrin::cli {

namespace {

#ifdef TOVRIN_CLI_HAS_SERIAL_SIM
// Chosen at build time and passed into the report, where it tells whether this tool can host the
// simulated serial meter itself.
constexpr bool kServesSerialSim = true;
#else
constexpr bool kServesSerialSim = false;
#endif

struct InfoOptions {
    bool connect = false;
    bool json = false;
};

// Opens the instrument; fills in what it said or why it did not open.
ConnectionReport connect(Session& session) {
    ConnectionReport connection{.where = session.where()};
    int status = session.open();
    // A setup error, when there is one, is preferred to the driver's detail. The identity is asked
    // for only after a successful open.
    if (status != 0) {
        connection.status = status;
        connection.status_text = driver_status_message(status);
        connection.detail =
            !session.setup_error().empty() ? session.setup_error() : driver_failure_detail();
        return connection;
    }
    connection.opened = true;
    connection.identity = session.identity();
    char driver[tovrin_MAX_CMD] = {};
    char firmware[tovrin_MAX_CMD] = {};
    // A failed query leaves the revision empty but the connection still counts as opened, so it
    // does not change the exit status.
    if (tovrin_revision_query(session.id(), driver, firmware) == 0) {
        connection.firmware_revision = firmware;
    }
    return connection;
}

int run_info(Session& session, const InfoOptions& info) {
    EnvironmentReport report = gather_environment(session.options(), kServesSerialSim);
    // A simulated session is opened even without --connect.
    bool talk = info.connect || session.options().simulated;
    if (talk) report.connection = connect(session);
    if (info.json) {
        print_environment_json(report, std::cout);
    } else {
        print_environment_text(report, std::cout);
    }
    // The order of the test matters: without talk the connection is empty and must not be
    // dereferenced. The report has gone to standard output by now and the setup error goes to
    // standard error, so JSON output stays parseable.
    if (!talk || report.connection->opened) return kExitSuccess;
    // The report is written; the failure as every command reports it.
    if (!session.setup_error().empty()) std::cerr << "tovrin: " << session.setup_error() << "\n";
    return report_failure(session, "opening " + session.where(), report.connection->status);
}

}  // namespace

void add_info_command(CLI::App& app, Subcommands& commands) {
    // The flags are bound to these fields and written during parsing, after this function has
    // returned. The callback's copy of the shared pointer keeps them alive until the command runs.
    auto info = std::make_shared<InfoOptions>();
    CLI::App* command = app.add_subcommand(
        "info",
        "report the tool, the driver, the NI-488.2 library, the COM ports and the simulated "
        "meter, for a support request; talks to no meter unless --sim or --connect");
    command->add_flag("--connect", info->connect,
                      "also open the instrument the connection options name and print its "
                      "identity and firmware revision (--sim does so for the simulated meter)");
    command->add_flag("--json", info->json, "one JSON object instead of labelled lines");
    command->footer(
        "Exit status: 0 when the report was written (a missing NI-488.2 library is part of the "
        "report); 1 when --sim or --connect asked for the instrument and it did not open.");
    commands.push_back({command, [info](Session& session) { return run_info(session, *info); }});
}

}  // namespace tovrin::cli
