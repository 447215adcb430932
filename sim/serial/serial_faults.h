// Faults of a serial line or of one meter on it, for tests: each hits the
// next count occurrences of what it names, after skip that pass untouched.
#pragma once

#include <cstddef>

#include "meter/fault_counter.h"

namespace tovrin::sim {

enum class SerialFault {
    // A text frame is answered with NAK and not taken.
    kNakFrame,
    // An answer block goes out with a wrong check character (block check
    // on only; with it off there is none to corrupt and nothing is counted).
    kCorruptCheck,
    // A text frame is answered with a stray byte (kStrayByte) instead of
    // ACK and not taken.
    kStrayReply,
    // A frame (text or poll) gets no reply at all; a text frame is not taken.
    kSilent,
    // A frame (text or poll) is answered with EOT; a text frame is not
    // taken, a poll's answer is dropped.
    kEotReply,
    // An answer block (a repeat included) goes out behind a stray byte, as
    // noise on the line ahead of its STX.
    kNoiseBeforeBlock,
    // An answer block (a repeat included) is replaced by EOT, which ends
    // the answer there.
    kEotForBlock,
    // The line hangs up instead of its next reply (to a text frame, a
    // poll, or the controller's ACK or NAK to a block): the front closes
    // its side of the line and serves the meters on a new one. A text
    // frame is not taken, an answer is dropped.
    kHangUp,
    // The next reply goes out one byte at a time, the trickle interval
    // apart (the first byte too); any byte from the controller ends the
    // trickle and drops what is left of it.
    kTrickle,
    // A record list (the answer to CCUR:DATA?) never ends: after its last
    // block it starts over with its first, never sending EOT.
    kEndlessRecords,
};

inline constexpr std::size_t kSerialFaultCount = 10;
// Neither ACK, NAK nor EOT, nor the STX of a block.
inline constexpr char kStrayByte = '?';

class SerialFaults {
public:
    void inject(SerialFault fault, int skip, int count) { counter(fault).arm(skip, count); }
    // Whether this occurrence of fault is hit; counts it either way.
    bool take(SerialFault fault) { return counter(fault).take(); }
    void clear() { *this = SerialFaults{}; }

private:
    FaultCounter& counter(SerialFault fault) { return counters_[static_cast<std::size_t>(fault)]; }
    FaultCounter counters_[kSerialFaultCount];
};

}  // namespace tovrin::sim
