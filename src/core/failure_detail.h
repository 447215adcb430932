// What went wrong underneath a failed call, beyond its status code: the sites
// that fail note their cause while the call runs (the library's load error,
// the errno of an open, the bus error name, which wait timed out, the meter's
// own error text), and the end of the call keeps a line for the calling
// thread. All of it lives in fixed tables under the process-wide lock.
#pragma once

#include "tovrin.h"

namespace tovrin::core {

// Text of one detail line, without the terminating zero.
inline constexpr int kDetailLength = tovrin_MAX_CMD - 1;
// Threads whose last failure is kept; the least recently used makes room.
inline constexpr int kDetailThreads = 64;

// The causes a call has noted so far, as a text of its own: what a call
// puts aside while it sleeps without the lock (suspended_call.h).
struct CauseText {
    char text[kDetailLength + 1] = {};
    int length = 0;
};
void save_cause(CauseText& saved);
void restore_cause(const CauseText& saved);

// A new cause, after the ones already noted in this call ("; " between).
void note_cause(const char* text);
// Text or a number added to the latest cause.
void add_to_cause(const char* text);
void add_to_cause(long long value);
void add_to_cause(double value);
// Whether this call has noted a cause.
bool cause_noted();
// Drops what this call noted: what looked like a failure is its answer.
void forget_cause();
// "<what> <path>: <errno text> (errno <n>)".
void note_cause_errno(const char* what, const char* path, int error);
// "<errno text> (errno <n>)" added to the latest cause.
void add_errno_to_cause(int error);

// The outermost exported call begins: no cause yet.
void begin_failure_detail();
// The outermost exported call ends with a non-zero status: the calling
// thread's detail becomes
// "<function>(instrument <n>, <bus>): <status name>: <cause or status text>".
void keep_failure_detail(const char* function, int instrumentID, int status);
// Copies the calling thread's detail (empty when it has none) into message,
// which holds tovrin_MAX_CMD bytes.
void copy_failure_detail(char* message);

// Forgets every thread's detail (the process reset of the tests).
void reset_failure_detail();

}  // namespace tovrin::core
