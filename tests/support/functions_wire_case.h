// A table row for the exported functions: one call, the status it must
// return, and the texts the route must have received (each without the line
// feed the message exchange appends; a line feed of the command's own shows
// as "\n"). An empty list means nothing was sent.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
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

}  // namespace tovrin::testing
