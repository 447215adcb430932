// With TOVRIN_FUZZ_TRACE set in the environment, the harnesses print every
// driver call they make and its result to stderr: the way to read what an
// input (a seed or a reproducer) does. Silent otherwise.
#pragma once

namespace tovrin::fuzz {

bool tracing();

// printf-style; one line per call.
void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace tovrin::fuzz
