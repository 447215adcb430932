// Reading the I/O trace back in tests: every waiting line, without line
// feeds, optionally without the time stamp that starts each line.
#pragma once

#include <string>
#include <vector>

#include "core/trace_ring.h"

namespace tovrin::testing {

inline std::vector<std::string> drain_trace_lines(bool with_time = true) {
    std::vector<std::string> lines;
    static char buffer[1 << 20];
    std::size_t needed = 0;
    std::string text(buffer, core::trace_drain(buffer, sizeof buffer, needed));
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end - start);
        if (!with_time) line.erase(0, line.find(' ') + 1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace tovrin::testing
