// tovrin help [COMMAND]: the tool's help, or one command's, as --help
// prints it.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>

#include "command_line/close_match.h"
#include "command_line/parse_failure.h"
#include "command_registry.h"
#include "output/exit_codes.h"

namespace tovrin::cli {

namespace {

int run_help(CLI::App& tool, const std::string& topic) {
    if (topic.empty()) {
        // From the formatter: the tool's own help() would show the help of
        // the command parsed, this one.
        std::cout << tool.get_formatter()->make_help(&tool, tool.get_name(),
                                                     CLI::AppFormatMode::Normal);
        return kExitSuccess;
    }
    std::vector<std::string> names;
    for (CLI::App* command : tool.get_subcommands([](CLI::App*) { return true; })) {
        if (command->get_name() == topic) {
            std::cout << command->help("tovrin");
            return kExitSuccess;
        }
        names.push_back(command->get_name());
    }
    std::string meant = close_match(topic, names);
    std::cerr << "tovrin: " << topic << " is no command of tovrin"
              << (meant.empty() ? "; the commands: " + command_list(tool)
                                : "; did you mean " + meant + "?")
              << "\n";
    return kExitUsage;
}

}  // namespace

void add_help_command(CLI::App& app, Subcommands& commands) {
    auto topic = std::make_shared<std::string>();
    CLI::App* help =
        app.add_subcommand("help", "the tool's help, or a command's (tovrin help measure)");
    help->add_option("COMMAND", *topic, "the command to tell about");
    CLI::App* tool = &app;
    commands.push_back({help, [tool, topic](Session&) { return run_help(*tool, *topic); }});
}

}  // namespace tovrin::cli
