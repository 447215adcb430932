// tovrin shell: an interactive SCPI session on one instrument, or a script
// of lines from standard input.
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>

#include "command_registry.h"
#include "connection/interruption.h"
#include "output/exit_codes.h"
#include "output/failure_report.h"
#include "output/session_end.h"
#include "shell/line_reader.h"
#include "shell/shell_session.h"
#include "tovrin.h"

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
           "Ctrl-C at the prompt throws the line away. During a call to the meter it ends the\n"
           "session once the call is over: the meter is stopped (:ABORT), returned to local and\n"
           "closed, exit status 130; a second Ctrl-C ends at once. From a file or a pipe\n"
           "(tovrin --sim shell < lines.scpi) there is no prompt and the answers alone go to\n"
           "stdout.\n"
           "Exit status: on a terminal 0 at the end of the session, 1 when the instrument did\n"
           "not open; from a file or a pipe 1 when any line failed (the driver failed it, the\n"
           "meter queued an error for it, or the tool refused it), else 0; 2 a usage error;\n"
           "130 after Ctrl-C.";
}

// The next line. An interruption while the shell waits for one (a signal
// at the prompt, or Ctrl-C while a script's line is awaited) ends the
// session from the watcher's thread: nothing of the driver's runs on the
// shell's own thread meanwhile.
bool next_line(LineReader& reader, Session& session, std::string& line) {
    StopOnInterruption end_here([&reader, &session] {
        int status = end_session(session, kExitSuccess);
        reader.restore_terminal();
        std::cout.flush();
        std::_Exit(status);
    });
    if (interrupted()) return false;
    return reader.next(line);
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
    for (std::string line; next_line(reader, session, line);) {
        reader.remember(trim_line(line));
        ShellSession::Outcome outcome;
        {
            // Ctrl-C during the line's call: the meter stopped once the
            // call is over (the driver's lock is the call's until then).
            const int id = session.id();
            StopOnInterruption stop([id] { tovrin_meas_stop(id); });
            outcome = shell.run(line);
        }
        if (interrupted()) break;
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
        {.app = shell,
         .run = [](Session& session) { return run_shell(session, session.options().trace); },
         .needs_simulator = false,
         .handles_interruption = true});
}

}  // namespace tovrin::cli
