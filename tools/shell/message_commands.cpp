#include "shell/message_commands.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "command_line/value_checks.h"
#include "command_registry.h"
#include "output/exit_codes.h"
#include "output/failure_report.h"
#include "shell/scpi_message.h"
#include "tovrin.h"

namespace tovrin::cli {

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
    if (is_query(text)) {
        std::cerr << "tovrin: \"" << text << "\" is a query: sent as a command its answer would "
                  << "wait unread (the meter then queues -410 Query INTERRUPTED); tovrin query \""
                  << text << "\" reads it. Nothing sent.\n";
        return kExitUsage;
    }
    int exit_status = 0;
    if (!open_or_report(session, exit_status)) return exit_status;
    return send_and_check(session, text);
}

int run_query(Session& session, const std::string& text) {
    if (!is_query(text)) {
        std::cerr << "tovrin: \"" << text << "\" is a command, no query (none of its headers "
                  << "ends in ?): no answer would come, and the read would wait out the time-out; "
                  << "tovrin send \"" << text << "\" sends it. Nothing sent.\n";
        return kExitUsage;
    }
    int exit_status = 0;
    if (!open_or_report(session, exit_status)) return exit_status;
    return query_and_print(session, text);
}

void add_basic_commands(CLI::App& app, Subcommands& commands) {
    auto text = std::make_shared<std::string>();
    commands.push_back({app.add_subcommand("idn", "print the instrument's identification"),
                        [](Session& session) { return run_idn(session); }});
    CLI::App* send = app.add_subcommand("send", "send a SCPI command, then check the error queue");
    send->add_option("TEXT", *text,
                     "the command (a query is refused: tovrin query reads its answer)")
        ->required()
        ->check(text_at_most(kLongestScpiText));
    commands.push_back({send, [text](Session& session) { return run_send(session, *text); }});
    CLI::App* query = app.add_subcommand("query", "send a SCPI query and print the answer");
    query->add_option("TEXT", *text, "the query: a header ends in ?")
        ->required()
        ->check(text_at_most(kLongestScpiText));
    commands.push_back({query, [text](Session& session) { return run_query(session, *text); }});
}

}  // namespace tovrin::cli
