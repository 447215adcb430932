// A table row for the exported functions: one call, the status it must
// return, and the texts the route must have received (each without the line
// feed the message exchange appends; a line feed of the command's own shows
// as "\n"). An empty list means nothing was sent.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "support/fake_transport.h"

namespace tovrin::testing {

struct WireCase {
    std::string name;
    std::function<int()> call;
    int status;
    std::vector<std::string> texts;
};

inline void expect_wire_cases(FakeTransport& route, const std::vector<WireCase>& cases) {
    for (const WireCase& row : cases) {
        SCOPED_TRACE(row.name);
        route.messages.clear();
        EXPECT_EQ(row.call(), row.status);
        EXPECT_EQ(route.texts(), row.texts);
    }
}

// One real argument without a range: call passes its value there. A finite
// value sends finite_texts; a NaN, +inf or -inf returns code and sends
// nothing at all.
struct RealArgumentCase {
    std::string name;
    std::function<int(double)> call;
    double finite_value;
    std::vector<std::string> finite_texts;
    int code;
};

// The four wire cases of each real argument case.
inline std::vector<WireCase> real_argument_wire_cases(const std::vector<RealArgumentCase>& cases) {
    const std::pair<const char*, double> non_finite[] = {
        {" NaN", std::numeric_limits<double>::quiet_NaN()},
        {" +inf", std::numeric_limits<double>::infinity()},
        {" -inf", -std::numeric_limits<double>::infinity()},
    };
    std::vector<WireCase> wire;
    for (const RealArgumentCase& c : cases) {
        auto call = c.call;
        double finite = c.finite_value;
        wire.push_back(
            {c.name + " finite", [call, finite] { return call(finite); }, 0, c.finite_texts});
        for (const auto& [suffix, value] : non_finite) {
            double v = value;
            wire.push_back({c.name + suffix, [call, v] { return call(v); }, c.code, {}});
        }
    }
    return wire;
}

}  // namespace tovrin::testing
