// One SCPI session over many lines (tovrin shell): each line a query (it
// ends in ?), a command, or one of the tool's own commands (they start with
// a dot). The instrument stays open from line to line, so a setting made on
// one line is there on the next.
#pragma once

#include <string>
#include <vector>

#include "connection/session.h"

namespace tovrin::cli {

class ShellSession {
public:
    enum class Outcome {
        Done,    // the line did what it said (or was empty)
        Failed,  // the driver or the meter failed it, or the tool refused it
        Quit,    // .quit, quit, exit
    };

    using Words = std::vector<std::string>;

    // session: open. trace: print each line's dialogue with the meter.
    ShellSession(Session& session, bool trace);

    Outcome run(const std::string& line);
    // The dialogue traced since the last line (on stderr), when tracing.
    void print_trace();
    // What .help prints.
    static std::string help_text();

private:
    Outcome run_scpi(const std::string& text);
    Outcome run_tool_command(const std::string& line);
    Outcome help(const Words& words);
    Outcome trace(const Words& words);
    Outcome errors(const Words& words);
    Outcome sim(const Words& words);
    Outcome quit(const Words& words);

    struct ToolCommand {
        const char* name;
        const char* usage;  // the arguments, as .help shows them
        const char* what;
        Outcome (ShellSession::*run)(const Words& words);
    };
    static const ToolCommand kToolCommands[];

    Session& session_;
    bool trace_ = false;
};

// The line without blanks (spaces, tabs, CR, LF) at either end.
std::string trim_line(const std::string& line);

}  // namespace tovrin::cli
