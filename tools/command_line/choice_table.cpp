#include "command_line/choice_table.h"

#include <algorithm>
#include <cctype>

namespace tovrin::cli {

namespace {

bool same_name(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

const Choice* ChoiceTable::find(const std::string& text) const {
    for (const Choice& choice : choices_) {
        if (same_name(choice.name, text)) return &choice;
    }
    if (numbers_too_) {
        for (const Choice& choice : choices_) {
            if (text == std::to_string(choice.value)) return &choice;
        }
    }
    return nullptr;
}

std::string ChoiceTable::accept(std::string& text) const {
    const Choice* choice = find(text);
    if (choice == nullptr) return text + " is not one of " + names();
    text = name_of(choice->value);
    return {};
}

int ChoiceTable::value_of(const std::string& name) const {
    const Choice* choice = find(name);
    return choice != nullptr ? choice->value : choices_.front().value;
}

const std::string& ChoiceTable::name_of(int value) const {
    static const std::string unknown = "?";
    for (const Choice& choice : choices_) {
        if (choice.value == value) return choice.name;
    }
    return unknown;
}

std::string ChoiceTable::names() const {
    std::string text = "{";
    for (const Choice& choice : choices_) {
        if (!choice.listed) continue;
        if (text.size() > 1) text += ",";
        text += choice.name;
    }
    return text + "}";
}

}  // namespace tovrin::cli
