#include "commands_basic.h"

#include <iostream>
#include <memory>

#include "command_registry.h"
#include "driver_diagnostics.h"
#include "exit_codes.h"
#include "failure_report.h"
#include "gpib_open_hint.h"
#include "tovrin.h"
#include "value_checks.h"

namespace tovrin::cli {

bool open_or_report(Session& session, int& exit_status) {
    int status = session.open();
    if (status == 0) return true;
    if (!session.setup_error().empty()) std::cerr << "tovrin: " << session.setup_error() << "\n";
    exit_status = report_failure(session, "opening " + session.where(), status);
    if (status == TOVRIN_ERR_OPEN && !session.serial() && !session.options().simulated) {
        std::cerr << "tovrin: " << gpib_open_hint(driver_failure_detail()) << "\n";
    }
    return false;
}

int run_idn(Session& session) {
    int exit_status = 0;
    if (!open_or_report(session, exit_status)) return exit_status;
    std::cout << session.identity() << "\n";
    return kExitSuccess;
}

int send_and_check(Session& session, const std::string& text) {
    int status = tovrin_send_scpi(session.id(), text.c_str());
    if (status != 0) return report_failure(session, "sending \"" + text + "\"", status);
    // A command has no answer: only the error queue tells whether the meter
    // took it.
    return check_meter_took(session, "\"" + text + "\"");
}

int query_and_print(Session& session, const std::string& text) {
    char answer[tovrin_MAX_CMD] = {};
    int status = tovrin_receive_scpi(session.id(), text.c_str(), answer);
    if (status != 0) return report_failure(session, "querying \"" + text + "\"", status);
    std::cout << answer << std::endl;
    return kExitSuccess;
}

int run_send(Session& session, const std::string& text) {
    int exit_status = 0;
    if (!open_or_report(session, exit_status)) return exit_status;
    return send_and_check(session, text);
}

int run_query(Session& session, const std::string& text) {
    int exit_status = 0;
    if (!open_or_report(session, exit_status)) return exit_status;
    return query_and_print(session, text);
}

void add_basic_commands(CLI::App& app, Subcommands& commands) {
    auto text = std::make_shared<std::string>();
    commands.push_back({app.add_subcommand("idn", "print the instrument's identification"),
                        [](Session& session) { return run_idn(session); }});
    CLI::App* send = app.add_subcommand("send", "send a SCPI command, then check the error queue");
    send->add_option("TEXT", *text, "the command")
        ->required()
        ->check(text_at_most(kLongestScpiText));
    commands.push_back({send, [text](Session& session) { return run_send(session, *text); }});
    CLI::App* query = app.add_subcommand("query", "send a SCPI query and print the answer");
    query->add_option("TEXT", *text, "the query")
        ->required()
        ->check(text_at_most(kLongestScpiText));
    commands.push_back({query, [text](Session& session) { return run_query(session, *text); }});
}

}  // namespace tovrin::cli
