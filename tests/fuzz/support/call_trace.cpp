/*
 * Prints formatted lines to stderr if the environment variable existed when tracing() was first
 * called; that answer is kept for the whole process.
 */
#include "support/call_trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace tovrin::fuzz {

bool tracing() {
    static const bool enabled = std::getenv("TOVRIN_FUZZ_TRACE") != nullptr;
    return enabled;
}

void trace(const char* format, ...) {
    if (!tracing()) return;
    std::va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}

}  // namespace tovrin::fuzz
