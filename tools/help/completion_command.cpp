// tovrin completion bash: the shell completion script, made from the
// commands and options the tool has (the Debian package installs it; from
// a build tree: source <(build/bin/tovrin completion bash)).
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>

#include "command_line/bash_completion.h"
#include "command_line/choice_table.h"
#include "command_registry.h"
#include "output/exit_codes.h"

namespace tovrin::cli {

namespace {

const ChoiceTable kShells{{{"bash", 0}}};

}  // namespace

void add_completion_command(CLI::App& app, Subcommands& commands) {
    auto shell = std::make_shared<std::string>("bash");
    CLI::App* completion = app.add_subcommand(
        "completion", "print the completion script for a shell: source <(tovrin completion bash)");
    completion->add_option("SHELL", *shell, "the shell")
        ->transform(kShells.validator())
        ->capture_default_str();
    CLI::App* tool = &app;
    // The lambda keeps the option's string alive.
    commands.push_back({completion, [tool, shell](Session&) {
                            std::cout << bash_completion_script(*tool);
                            return kExitSuccess;
                        }});
}

}  // namespace tovrin::cli
