#include "driver_extensions.h"

#include "tovrin.h"
#include "tovrin_status_texts.h"

namespace tovrin::cli {

namespace {

// Room for any text the driver hands out; its own bound is tovrin_MAX_CMD.
constexpr int kTextBuffer = 1024;
// Trace read in pieces of this many bytes, up to a bound so that a
// trace that never ends cannot hold the tool.
constexpr int kTracePiece = 4096;
constexpr int kTraceMostPieces = 4096;

}  // namespace

std::string driver_status_text(int status) {
    return api::status_text(status);
}

std::string driver_status_message(int status) {
#ifdef TOVRIN_CLI_HAS_ERROR_MESSAGE
    char text[kTextBuffer] = {};
    if (tovrin_error_message(status, text) == 0) return text;
#else
    (void)status;
#endif
    return {};
}

std::string driver_failure_detail() {
#ifdef TOVRIN_CLI_HAS_ERROR_DETAIL
    char text[kTextBuffer] = {};
    if (tovrin_error_detail(text) == 0) return text;
#endif
    return {};
}

bool driver_has_trace() {
#ifdef TOVRIN_CLI_HAS_TRACE
    return true;
#else
    return false;
#endif
}

bool driver_trace_enable() {
#ifdef TOVRIN_CLI_HAS_TRACE
    return tovrin_trace_enable(1) == 0;
#else
    return false;
#endif
}

std::string driver_trace_read() {
    std::string trace;
#ifdef TOVRIN_CLI_HAS_TRACE
    char piece[kTracePiece];
    for (int round = 0; round < kTraceMostPieces; ++round) {
        int written = 0;
        if (tovrin_trace_read(piece, static_cast<int>(sizeof piece), &written) != 0) break;
        if (written <= 0) break;
        trace.append(piece, static_cast<std::size_t>(written));
    }
#endif
    return trace;
}

}  // namespace tovrin::cli
