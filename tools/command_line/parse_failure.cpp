#include "command_line/parse_failure.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <string>
#include <vector>

#include "command_line/close_match.h"

namespace tovrin::cli {

namespace {

constexpr int kExitUsage = 2;

std::vector<std::string> command_names(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
        names.push_back(command->get_name());
    }
    return names;
}

void add_option_names(const CLI::App& app, std::vector<std::string>& names) {
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
        for (const std::string& name : option->get_snames()) names.push_back("-" + name);
    }
}

bool is_command(const CLI::App& app, const std::string& word) {
    for (const std::string& name : command_names(app)) {
        if (name == word) return true;
    }
    return false;
}

// The command the line named, if it got that far.
const CLI::App* named_command(const CLI::App& app) {
    std::vector<CLI::App*> parsed = app.get_subcommands();
    return parsed.empty() ? nullptr : parsed.front();
}

void unknown_option(const CLI::App& app, const CLI::App* command, const std::string& word) {
    std::vector<std::string> names;
    add_option_names(command != nullptr ? *command : app, names);
    // --name=value: the name is what was mistyped.
    std::string typed = word.substr(0, word.find('='));
    std::string where = command != nullptr ? "tovrin " + command->get_name() : "tovrin";
    std::string meant = close_match(typed, names);
    std::cerr << "tovrin: " << typed << " is no option of " << where;
    if (!meant.empty()) {
        std::cerr << "; did you mean " << meant << "?\n";
    } else {
        std::cerr << " (" << where << " --help lists them)\n";
    }
}

void unknown_command(const CLI::App& app, const std::string& word) {
    std::string meant = close_match(word, command_names(app));
    std::cerr << "tovrin: " << word << " is no command of tovrin";
    if (!meant.empty()) {
        std::cerr << "; did you mean " << meant << "?\n";
    } else {
        std::cerr << "; the commands: " << command_list(app) << "\n";
    }
}

}  // namespace

std::string command_list(const CLI::App& app) {
    std::string list;
    for (const std::string& name : command_names(app)) list += (list.empty() ? "" : ", ") + name;
    return list;
}

int report_parse_failure(CLI::App& app, const CLI::ParseError& error) {
    // --help and --version end here too, with 0.
    if (error.get_exit_code() == 0) return app.exit(error);
    const CLI::App* command = named_command(app);
    std::vector<std::string> unknown = app.remaining(true);
    if (unknown.empty()) {
        if (command == nullptr) {
            std::cerr << "tovrin: a command is needed: " << command_list(app)
                      << " (tovrin help COMMAND tells what one does)\n";
            return kExitUsage;
        }
        app.exit(error);  // a value refused: CLI11 names the option and why
        return kExitUsage;
    }
    const std::string& word = unknown.front();
    if (word.size() > 1 && word.front() == '-') {
        unknown_option(app, command, word);
    } else if (command == nullptr) {
        unknown_command(app, word);
    } else if (is_command(app, word)) {
        std::cerr << "tovrin: one command per call: " << command->get_name() << " and " << word
                  << "\n";
    } else {
        std::cerr << "tovrin: tovrin " << command->get_name() << " takes no " << word << " (tovrin "
                  << command->get_name() << " --help lists what it takes)\n";
    }
    return kExitUsage;
}

}  // namespace tovrin::cli
