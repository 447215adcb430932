#include "meter/command_call.h"

#include "meter/meter.h"
#include "scpi/scpi_errors.h"

namespace tovrin::sim {

int CommandCall::suffix(std::size_t index) const {
    return index < suffixes_.size() ? suffixes_[index] : 1;
}

bool CommandCall::expect_parameters(std::size_t count) {
    return expect_parameters(count, count);
}

bool CommandCall::expect_parameters(std::size_t min_count, std::size_t max_count) {
    if (parameters_.size() < min_count) return check(kMissingParameter);
    if (parameters_.size() > max_count) return check(kParameterNotAllowed);
    return true;
}

bool CommandCall::number(std::size_t index, const NumberRule& rule, double& value) {
    if (index >= parameters_.size()) return check(kMissingParameter);
    return check(read_number(parameters_[index], rule, value));
}

bool CommandCall::integer(std::size_t index, const NumberRule& rule, int& value) {
    if (index >= parameters_.size()) return check(kMissingParameter);
    return check(read_integer(parameters_[index], rule, value));
}

bool CommandCall::boolean(std::size_t index, bool& value) {
    if (index >= parameters_.size()) return check(kMissingParameter);
    return check(read_boolean(parameters_[index], value));
}

bool CommandCall::choice(std::size_t index, const char* const* choices, std::size_t count,
                         int& which) {
    if (index >= parameters_.size()) return check(kMissingParameter);
    return check(read_choice(parameters_[index], choices, count, which));
}

void CommandCall::fail(int code) {
    failed_ = true;
    meter_.push_error(code);
}

void CommandCall::answer(std::string_view text) {
    answer_ += text;
    answered_ = true;
}

bool CommandCall::check(int error) {
    if (error == kNoError) return true;
    fail(error);
    return false;
}

}  // namespace tovrin::sim
