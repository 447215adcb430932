// The rows of the RS-232 fault matrix: the exchange's families (open,
// send, receive) in serial_fault_rows_exchange.cpp, the functions' in
// serial_fault_rows_functions.cpp.
#pragma once

#include <ostream>
#include <vector>

#include "faults/fault_matrix.h"
#include "serial/block_protocol.h"
#include "serial/serial_faults.h"

namespace tovrin::faults {

inline const sim::MeterAddress kMeter{.group = 1, .user = 2};
// The port time-out of every row's open; what a row may wait is counted in it.
inline constexpr double kLineTimeout = 0.2;

// Half the time-out: a trickled byte alone comes in time, a block does not.
inline constexpr double kDefaultTrickleInterval = 0.1;

// One fault on the line: the next count occurrences after skip. What an
// occurrence is depends on the fault (sim/serial/serial_faults.h): text
// frames for kNakFrame and kStrayReply, frames for kSilent and kEotReply,
// answer blocks for kCorruptCheck, kNoiseBeforeBlock and kEotForBlock,
// replies of any kind for kHangUp and kTrickle.
struct FaultShot {
    sim::SerialFault fault;
    int skip = 0;
    int count = 1;
};

enum class Condition {
    kLineFaults,     // only the row's faults
    kLineDown,       // the line hung up under an earlier query
    kMissingDevice,  // COM1 names a device that does not exist
    kDeviceError,    // the measurement ends in the meter's error 22
};

struct SerialRow {
    const char* name;
    Family family;
    std::vector<FaultShot> faults;
    Condition condition = Condition::kLineFaults;
    int block_check = 1;
    // The pause before each byte of a trickled reply, in seconds.
    double trickle_interval = kDefaultTrickleInterval;
    // The line's pace for the call (ServedLine::set_reply_pace), 0 for none.
    double reply_pace = 0.0;
    const char* text = nullptr;  // the send or receive family's text
    Expectation expect;
    // The meter's reply still trickles in after the call: the recovery
    // waits for the line to fall quiet first.
    bool settle = false;
    // The mended behaviour the row waits for, or nullptr.
    const char* awaiting = nullptr;
};

inline void PrintTo(const SerialRow& row, std::ostream* out) {
    *out << row.name;
}

std::vector<SerialRow> serial_exchange_rows();
std::vector<SerialRow> serial_function_rows();
std::vector<SerialRow> serial_rows();

// The first count messages of the family's call.
Messages serial_first_of(Family family, std::size_t count);

}  // namespace tovrin::faults
