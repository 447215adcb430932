#include "command_line/bash_completion.h"

#include <CLI/CLI.hpp>
#include <vector>

#include "command_line/choice_table.h"

namespace tovrin::cli {

namespace {

// Values that are files or devices: the shell completes their names.
const char* const kFileValueNames[] = {"FILE", "PATH"};

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

std::vector<std::string> names_of(const CLI::Option* option) {
    std::vector<std::string> names;
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    for (const std::string& name : option->get_snames()) names.push_back("-" + name);
    return names;
}

// The choices a table's check carries in its name; empty for none.
std::string choices_of(CLI::Option* option) {
    for (int index = 0;; ++index) {
        const CLI::Validator* check = nullptr;
        try {
            check = option->get_validator(index);
        } catch (const CLI::OptionNotFound&) {
            return {};
        }
        const std::string& name = check->get_name();
        if (name.rfind(kChoiceValidatorName, 0) == 0) {
            return name.substr(std::string(kChoiceValidatorName).size() + 1);
        }
    }
}

bool takes_file(const CLI::Option* option) {
    std::string type = option->get_type_name();
    type = type.substr(0, type.find(':'));
    for (const char* file : kFileValueNames) {
        if (type == file) return true;
    }
    return false;
}

// The case lines for the values after an option of command ("*" for any).
void add_value_cases(CLI::App& app, const std::string& command, std::string& cases,
                     std::vector<std::string>& words) {
    for (CLI::Option* option : app.get_options()) {
        std::vector<std::string> names = names_of(option);
        if (names.empty()) continue;  // a positional
        for (const std::string& name : names) words.push_back(name);
        if (option->get_type_size() == 0) continue;  // a flag
        std::string patterns;
        for (const std::string& name : names) {
            patterns += (patterns.empty() ? "" : "|") + command + ":" + name;
        }
        std::string choices = choices_of(option);
        if (!choices.empty()) {
            cases += "        " + patterns + ") COMPREPLY=($(compgen -W \"" + choices +
                     "\" -- \"$cur\")); return ;;\n";
        } else if (takes_file(option)) {
            cases += "        " + patterns + ") COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n";
        } else {
            cases += "        " + patterns + ") return ;;\n";  // a number or a text
        }
    }
}

}  // namespace

std::string bash_completion_script(CLI::App& app) {
    std::vector<std::string> commands;
    std::string value_cases;
    std::string option_cases;
    std::vector<std::string> top_words;
    add_value_cases(app, "*", value_cases, top_words);
    for (CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
        commands.push_back(command->get_name());
        std::vector<std::string> words;
        add_value_cases(*command, command->get_name(), value_cases, words);
        option_cases +=
            "        " + command->get_name() + ") options=\"" + joined(words) + "\" ;;\n";
    }
    return "# bash completion for tovrin, written by `tovrin completion bash` from its commands\n"
           "# and their options.\n"
           "_tovrin() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    local commands=\"" +
           joined(commands) +
           "\"\n"
           "    local command= word\n"
           "    for word in \"${COMP_WORDS[@]:1:COMP_CWORD-1}\"; do\n"
           "        case \" $commands \" in *\" $word \"*) command=$word; break ;; esac\n"
           "    done\n"
           "    case \"$command:$prev\" in\n" +
           value_cases +
           "    esac\n"
           "    local options\n"
           "    case $command in\n" +
           option_cases + "        *) options=\"" + joined(top_words) +
           "\" ;;\n"
           "    esac\n"
           "    if [[ $command == help && $cur != -* ]]; then\n"
           "        COMPREPLY=($(compgen -W \"$commands\" -- \"$cur\"))\n"
           "    elif [[ -z $command && $cur != -* ]]; then\n"
           "        COMPREPLY=($(compgen -W \"$commands\" -- \"$cur\"))\n"
           "    else\n"
           "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
           "    fi\n"
           "}\n"
           "complete -F _tovrin tovrin\n";
}

}  // namespace tovrin::cli
