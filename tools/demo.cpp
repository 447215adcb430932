#include "demo.h"

#include <iostream>
#include <string>

#include "command_registry.h"
#include "commands_basic.h"
#include "status_report.h"
#include "tovrin.h"

namespace tovrin::cli {

namespace {

// Each step prints what it does and its outcome; the first failing step
// ends the demo.
int step(const std::string& title, int status) {
    std::cout << "  " << title << (status == 0 ? "" : "  -> " + describe_status(status)) << "\n";
    return status;
}

std::string query(Session& session, const char* text, int& status) {
    char answer[tovrin_MAX_CMD] = {};
    status = tovrin_receive_scpi(session.id(), text, answer);
    return answer;
}

int show_status(Session& session) {
    int status = 0;
    std::string events = query(session, "*ESR?", status);
    if (step(std::string("*ESR?  standard event status: ") + events, status) != 0) return status;
    std::string byte = query(session, "*STB?", status);
    if (step(std::string("*STB?  status byte: ") + byte, status) != 0) return status;
    int error = tovrin_system_error(session.id());
    return step("SYST:ERR?  first queued error: " + std::to_string(error), error < 0 ? 0 : error);
}

}  // namespace

int run_demo(Session& session) {
    std::cout << "tovrin demo: " << session.where() << "\n";
    int exit_status = 0;
    std::cout << "1. open\n";
    if (!open_or_report(session, exit_status)) return exit_status;
    step("instrumentID " + std::to_string(session.id()) + ", identity: " + session.identity(), 0);

    std::cout << "2. status registers\n";
    if (int status = show_status(session); status != 0) return report_failure("status", status);

    std::cout << "3. close\n";
    return 0;
}

void add_demo_command(CLI::App& app, Subcommands& commands) {
    commands.push_back(
        {app.add_subcommand("demo", "an end-to-end session against the simulated meter"),
         [](Session& session) { return run_demo(session); }, true});
}

}  // namespace tovrin::cli
