// tovrin shell: an interactive SCPI session on one instrument, or a script
// of lines from standard input.
#include <CLI/CLI.hpp>
#include <iostream>

#include "command_registry.h"
#include "output/exit_codes.h"
#include "output/failure_report.h"
#include "shell/line_reader.h"
#include "shell/shell_session.h"

namespace tovrin::cli {

namespace {

constexpr char kPrompt[] = "tovrin> ";

#ifdef _WIN32
constexpr char kEditing[] =
    "The Windows console edits the line and keeps the history (arrow keys, F7).\n";
#else
constexpr char kEditing[] =
    "On a terminal the line is edited with libedit (emacs keys, ~/.editrc); the history\n"
    "(up-arrow) is kept in $HOME/.tovrin_history, the last 1000 lines, none without HOME.\n";
#endif

std::string shell_footer() {
    return "One session on one instrument: each line of standard input goes to the meter.\n" +
           ShellSession::help_text() + "--trace starts the session with .trace on.\n" + kEditing +
           "Ctrl-C at the prompt throws the line away; during a call to the meter it ends the\n"
           "tool. From a file or a pipe (tovrin --sim shell < lines.scpi) there is no prompt and\n"
           "the answers alone go to stdout.\n"
           "Exit status: on a terminal 0 at the end of the session, 1 when the instrument did\n"
           "not open; from a file or a pipe 1 when any line failed (the driver failed it, the\n"
           "meter queued an error for it, or the tool refused it), else 0; 2 a usage error.";
}

int run_shell(Session& session, bool trace) {
    int exit_status = 0;
    if (!open_or_report(session, exit_status)) return exit_status;
    LineReader reader(kPrompt, default_history_file());
    ShellSession shell(session, trace);
    if (reader.interactive()) {
        std::cout << session.identity() << "\n"
                  << "on " << session.where() << "\n"
                  << "lines ending in ? are queries; .help for the tool's commands; Ctrl-D ends\n"
                  << std::flush;
    }
    shell.print_trace();  // the opening's dialogue
    bool any_failed = false;
    for (std::string line; reader.next(line);) {
        reader.remember(trim_line(line));
        ShellSession::Outcome outcome = shell.run(line);
        if (outcome == ShellSession::Outcome::Quit) break;
        if (outcome == ShellSession::Outcome::Failed) any_failed = true;
    }
    if (reader.interactive() || !any_failed) return kExitSuccess;
    return kExitFailure;
}

}  // namespace

void add_shell_command(CLI::App& app, Subcommands& commands) {
    CLI::App* shell = app.add_subcommand(
        "shell", "an interactive SCPI session: queries, commands and the tool's .commands");
    shell->footer(shell_footer());
    commands.push_back(
        {shell, [](Session& session) { return run_shell(session, session.options().trace); }});
}

}  // namespace tovrin::cli
