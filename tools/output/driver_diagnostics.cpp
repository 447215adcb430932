#include "output/driver_diagnostics.h"

#include "tovrin.h"

namespace tovrin::cli {

namespace {

// A line of the trace is at most 1280 bytes: a piece this size always
// takes one. Read up to a bound, so that a trace that never ends cannot
// hold the tool.
constexpr int kTracePiece = 4096;
constexpr int kTraceMostPieces = 4096;

}  // namespace

std::string driver_status_message(int status) {
    char text[tovrin_MAX_CMD] = {};
    if (tovrin_error_message(status, text) != 0) return {};
    return text;
}

std::string driver_failure_detail() {
    char text[tovrin_MAX_CMD] = {};
    if (tovrin_error_detail(text) != 0) return {};
    return text;
}

bool driver_trace_enable() {
    return tovrin_trace_enable(1) == 0;
}

bool driver_trace_disable() {
    return tovrin_trace_enable(0) == 0;
}

std::string driver_trace_read() {
    std::string trace;
    char piece[kTracePiece];
    for (int round = 0; round < kTraceMostPieces; ++round) {
        int written = 0;
        if (tovrin_trace_read(piece, static_cast<int>(sizeof piece), &written) != 0) break;
        if (written <= 0) break;
        trace.append(piece, static_cast<std::size_t>(written));
    }
    return trace;
}

}  // namespace tovrin::cli
