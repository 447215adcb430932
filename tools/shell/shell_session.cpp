#include "shell/shell_session.h"

#include <cmath>
#include <iostream>
#include <sstream>

#include "output/driver_diagnostics.h"
#include "output/failure_report.h"
#include "output/meter_errors.h"
#include "output/number_text.h"
#include "shell/message_commands.h"
#include "tovrin.h"

namespace tovrin::cli {

namespace {

constexpr char kBlanks[] = " \t\r\n";

ShellSession::Words words_of(const std::string& line) {
    std::istringstream in(line);
    ShellSession::Words words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

}  // namespace

std::string trim_line(const std::string& line) {
    std::size_t first = line.find_first_not_of(kBlanks);
    if (first == std::string::npos) return {};
    std::size_t last = line.find_last_not_of(kBlanks);
    return line.substr(first, last - first + 1);
}

const ShellSession::ToolCommand ShellSession::kToolCommands[] = {
    {.name = ".help", .usage = "", .what = "this list", .run = &ShellSession::help},
    {.name = ".trace",
     .usage = " on|off",
     .what = "after each line, its dialogue with the meter on stderr (the driver's trace)",
     .run = &ShellSession::trace},
    {.name = ".errors",
     .usage = "",
     .what = "read and print the meter's error queue",
     .run = &ShellSession::errors},
    {.name = ".sim",
     .usage = " resistance OHM|temperature CEL",
     .what = "with --sim: the simulated meter's test object",
     .run = &ShellSession::sim},
    {.name = ".quit",
     .usage = "",
     .what = "end the session (also quit, exit, Ctrl-D)",
     .run = &ShellSession::quit},
};

ShellSession::ShellSession(Session& session, bool trace) : session_(session), trace_(trace) {}

std::string ShellSession::help_text() {
    std::string text =
        "A line ending in ? is a query: its answer is printed. Any other line is a command:\n"
        "the meter's error queue is read after it and shown when it holds errors. A line\n"
        "goes to the meter as it is, at most " +
        std::to_string(kLongestScpiText) + " characters. The tool's own commands:\n";
    constexpr std::size_t kColumn = 24;
    for (const ToolCommand& command : kToolCommands) {
        std::string left = std::string("  ") + command.name + command.usage;
        // A long usage gets a line of its own.
        left += left.size() < kColumn ? std::string(kColumn - left.size(), ' ')
                                      : "\n" + std::string(kColumn, ' ');
        text += left + command.what + "\n";
    }
    return text;
}

ShellSession::Outcome ShellSession::run(const std::string& line) {
    std::string text = trim_line(line);
    Outcome outcome = Outcome::Done;
    if (text.empty()) return outcome;
    if (text == "quit" || text == "exit") {
        outcome = Outcome::Quit;
    } else if (text.front() == '.') {
        outcome = run_tool_command(text);
    } else {
        outcome = run_scpi(text);
    }
    print_trace();
    return outcome;
}

void ShellSession::print_trace() {
    if (!trace_) return;
    std::string dialogue = driver_trace_read();
    std::cerr << dialogue;
    if (!dialogue.empty() && dialogue.back() != '\n') std::cerr << "\n";
}

ShellSession::Outcome ShellSession::run_scpi(const std::string& text) {
    if (text.size() > kLongestScpiText) {
        std::cerr << "tovrin: the line has " << text.size() << " characters, at most "
                  << kLongestScpiText << " go to the meter: nothing sent\n";
        return Outcome::Failed;
    }
    // The driver takes a C text: what follows a zero byte would be lost
    // without a word.
    if (text.find('\0') != std::string::npos) {
        std::cerr << "tovrin: the line holds a zero byte, which would end it early: nothing sent\n";
        return Outcome::Failed;
    }
    int exit_status =
        text.back() == '?' ? query_and_print(session_, text) : send_and_check(session_, text);
    return exit_status == 0 ? Outcome::Done : Outcome::Failed;
}

ShellSession::Outcome ShellSession::run_tool_command(const std::string& line) {
    Words words = words_of(line);
    for (const ToolCommand& command : kToolCommands) {
        if (words.front() == command.name) return (this->*command.run)(words);
    }
    std::cerr << "tovrin: " << words.front()
              << ": not a command of the tool (.help lists them): nothing sent\n";
    return Outcome::Failed;
}

ShellSession::Outcome ShellSession::help(const Words&) {
    std::cout << help_text() << std::flush;
    return Outcome::Done;
}

ShellSession::Outcome ShellSession::trace(const Words& words) {
    bool on = words.size() == 2 && words[1] == "on";
    if (words.size() != 2 || (!on && words[1] != "off")) {
        std::cerr << "tovrin: .trace on, or .trace off\n";
        return Outcome::Failed;
    }
    if (on == trace_) return Outcome::Done;
    if (on ? !driver_trace_enable() : !driver_trace_disable()) {
        std::cerr << "tovrin: .trace: the driver did not switch its trace " << words[1] << "\n";
        return Outcome::Failed;
    }
    trace_ = on;
    // What was recorded up to here has been shown.
    if (!on) driver_trace_read();
    return Outcome::Done;
}

ShellSession::Outcome ShellSession::errors(const Words& words) {
    if (words.size() != 1) {
        std::cerr << "tovrin: .errors takes nothing more\n";
        return Outcome::Failed;
    }
    std::vector<std::string> entries = read_meter_errors(session_);
    if (entries.empty()) std::cout << "the meter's error queue is empty\n";
    for (const std::string& entry : entries) std::cout << entry << "\n";
    std::cout << std::flush;
    return Outcome::Done;
}

ShellSession::Outcome ShellSession::sim(const Words& words) {
    const SimControl* control = session_.sim();
    if (control == nullptr) {
        std::cerr << "tovrin: .sim sets the simulated meter's test object: it needs --sim\n";
        return Outcome::Failed;
    }
    double value = 0.0;
    bool resistance = words.size() == 3 && words[1] == "resistance";
    bool temperature = words.size() == 3 && words[1] == "temperature";
    if ((!resistance && !temperature) || !parse_number(words[2], value) || !std::isfinite(value) ||
        (resistance && value <= 0.0)) {
        std::cerr << "tovrin: .sim resistance OHM (above 0), or .sim temperature CEL\n";
        return Outcome::Failed;
    }
    bool set = resistance ? control->set_resistance(value) : control->set_temperature(value);
    if (!set) {
        std::cerr << "tovrin: the simulated meter did not take " << words[1] << " "
                  << number_text(value) << "\n";
        return Outcome::Failed;
    }
    return Outcome::Done;
}

ShellSession::Outcome ShellSession::quit(const Words&) {
    return Outcome::Quit;
}

}  // namespace tovrin::cli
