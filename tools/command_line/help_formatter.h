// Help as a person writes it: an option with the name of its value
// ("--timeout SECONDS"), then what it does with its bounds, its default and
// what it cannot go with in words ("(1 to 9; default 1)", "(not with
// --json)"), rather than the parser's "INT:1..9=1 Excludes: --json".
#pragma once

#include <memory>

namespace CLI {
class FormatterBase;
}  // namespace CLI

namespace tovrin::cli {

// The formatter for the tool and its commands (set before they are added:
// each command takes its parent's).
std::shared_ptr<CLI::FormatterBase> make_help_formatter();

}  // namespace tovrin::cli
