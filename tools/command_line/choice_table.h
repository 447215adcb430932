// Named choices of an option, in the order the help lists them (by
// magnitude, or by meaning), each with the driver's number for it:
//
//     const ChoiceTable kLoads{{{"ohmic", 0}, {"inductive", 1}}};
//     option->transform(kLoads.validator());   // "--load: capacitive is not one of
//     {ohmic,inductive}" int load = kLoads.value_of(settings.load);
//
// A table may also take the driver's numbers themselves ("--mode 5"), where
// the option took them before.
#pragma once

#include <string>
#include <vector>

namespace CLI {
class Validator;
}  // namespace CLI

namespace tovrin::cli {

struct Choice {
    std::string name;
    int value;
    bool listed = true;  // false: an alias the help does not show ("16" for "16.7")
};

class ChoiceTable {
public:
    explicit ChoiceTable(std::vector<Choice> choices, bool numbers_too = false)
        : choices_(std::move(choices)), numbers_too_(numbers_too) {}

    // Accepts a name (any letter case) or, where allowed, a number of the
    // table, and rewrites it as the name. Defined with the other option
    // checks (value_checks.cpp), so that the table itself needs no CLI11.
    CLI::Validator validator() const;
    // The validator's check of one value: empty when it is taken (and text
    // rewritten as the name), else why not.
    std::string accept(std::string& text) const;
    // The number of a name the validator accepted.
    int value_of(const std::string& name) const;
    // The name of a number; "?" for none.
    const std::string& name_of(int value) const;
    // "{auto,200u,2m,...}"
    std::string names() const;

private:
    const Choice* find(const std::string& text) const;

    std::vector<Choice> choices_;
    bool numbers_too_;
};

}  // namespace tovrin::cli
