#include "command_line/help_formatter.h"

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace tovrin::cli {

namespace {

// The value's name before the bounds CLI11 runs into it ("N:1 to 9").
std::string value_name(const CLI::Option* option) {
    std::string type = option->get_type_name();
    return type.substr(0, type.find(':'));
}

// The checks' descriptions CLI11 appends to the type name, each after a
// colon.
std::vector<std::string> bounds(const CLI::Option* option) {
    std::vector<std::string> found;
    std::string type = option->get_type_name();
    for (std::size_t colon = type.find(':'); colon != std::string::npos;) {
        std::size_t next = type.find(':', colon + 1);
        std::string bound =
            type.substr(colon + 1, next == std::string::npos ? next : next - colon - 1);
        if (!bound.empty()) found.push_back(bound);
        colon = next;
    }
    return found;
}

class HelpFormatter : public CLI::Formatter {
public:
    std::string make_option_opts(const CLI::Option* option) const override {
        if (option->get_type_size() == 0 || !option->nonpositional()) return {};
        return " " + value_name(option);
    }

    std::string make_option_desc(const CLI::Option* option) const override {
        std::vector<std::string> notes = bounds(option);
        if (!option->get_default_str().empty()) {
            notes.push_back("default " + option->get_default_str());
        }
        std::string others;
        for (const CLI::Option* other : option->get_excludes()) {
            others += (others.empty() ? "" : " or ") + other->get_name();
        }
        if (!others.empty()) notes.push_back("not with " + others);
        std::string text = option->get_description();
        if (notes.empty()) return text;
        std::string joined;
        for (const std::string& note : notes) joined += (joined.empty() ? "" : "; ") + note;
        return text + " (" + joined + ")";
    }
};

}  // namespace

std::shared_ptr<CLI::FormatterBase> make_help_formatter() {
    auto formatter = std::make_shared<HelpFormatter>();
    formatter->column_width(30);
    return formatter;
}

}  // namespace tovrin::cli
