// The driver calls that both bus harnesses make on an instrument that may or
// may not be open: queries, the measurement wait, the comparator and
// cooling read-outs, the error queue, close. Every output goes out guarded
// (guarded_output.h) and every call is traced (call_trace.h).
//
// A harness picks an operation with one byte: the low five bits choose the
// operation (its own open calls first, then these), the high three bits a
// variant of it (which query, how many records the caller's arrays hold).
#pragma once

#include <cstddef>
#include <cstdint>

namespace tovrin::fuzz {

struct Session {
    // The instrumentID the next calls use: the last open's, unless an
    // operation picked another.
    int instrument = 1;
    // How many records the caller's arrays of the unbounded cooling
    // read-out hold: more than the fuzz input can describe.
    std::size_t record_bound = 0;
};

struct Operation {
    const char* name;
    void (*run)(Session& session, unsigned variant);
};

// Runs the operation that choice names among own (count entries) followed by
// the session operations.
void run_operation(std::uint8_t choice, const Operation* own, std::size_t own_count,
                   Session& session);

}  // namespace tovrin::fuzz
