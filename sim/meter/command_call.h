// What a command handler receives: the meter, the parameters and numeric
// suffixes of its header, readers that queue the right SCPI error when a
// parameter does not fit, and the answer of a query. A handler that meets
// an error returns at once; the message goes on with its next unit.
//
//     int aperture = 0;
//     if (!call.expect_parameters(1) || !call.integer(0, kApertureRule, aperture)) return;
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "scpi/scpi_parameter.h"

namespace tovrin::sim {

class Meter;

class CommandCall {
public:
    CommandCall(Meter& meter, const std::vector<std::string>& parameters,
                const std::vector<int>& suffixes)
        : meter_(meter), parameters_(parameters), suffixes_(suffixes) {}

    Meter& meter() const { return meter_; }
    const std::vector<std::string>& parameters() const { return parameters_; }
    // The numeric suffix of the index-th suffixed keyword of the header, in
    // header order (1 when the header left it out).
    int suffix(std::size_t index = 0) const;

    // Exactly count parameters, else -109 (too few) or -108 (too many).
    bool expect_parameters(std::size_t count);
    bool expect_parameters(std::size_t min_count, std::size_t max_count);
    bool number(std::size_t index, const NumberRule& rule, double& value);
    bool integer(std::size_t index, const NumberRule& rule, int& value);
    bool boolean(std::size_t index, bool& value);
    bool choice(std::size_t index, const char* const* choices, std::size_t count, int& which);
    template <std::size_t N>
    bool choice(std::size_t index, const char* const (&choices)[N], int& which) {
        return choice(index, choices, N, which);
    }

    // Queues error code (which sets its standard event bit).
    void fail(int code);
    bool failed() const { return failed_; }

    // Appends to the answer of this query; the message joins the answers of
    // its queries with ';' and closes them with CR LF.
    void answer(std::string_view text);
    bool answered() const { return answered_; }
    const std::string& answer_text() const { return answer_; }

private:
    bool check(int error);

    Meter& meter_;
    const std::vector<std::string>& parameters_;
    const std::vector<int>& suffixes_;
    std::string answer_;
    bool answered_ = false;
    bool failed_ = false;
};

}  // namespace tovrin::sim
