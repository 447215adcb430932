// One traced bus call as the ring keeps it, and the text line it reads as:
//
//   <s.mmm> <bus> <instrument> <call>[ <argument>]...: <outcome>[ <result>][ "<bytes>"]
//
//   0.012 GPIB 1 ibwrt ud 1: ibsta 0x0100 ibcntl 6 "*IDN?\n"
//   0.015 GPIB 1 ibwait ud 1 mask 0x4800: ibsta 0xc000 iberr EABO ibcntl 0
//   0.020 RS232 1 ComWrt COM1: 0 "<EOT>1122sr<STX>*IDN?\n<ETX>"
//   0.031 RS232 1 ComRdTerm COM1 max 149 until <ETX>: -103 COM_ERR_TIMEOUT ""
//
// The time is seconds since the trace was switched on; the bus GPIB or
// RS232; the instrument its slot, "-" when none is known (ibdev). In the
// bytes the block protocol's control bytes read <STX>, <ETX>, <EOT>, <ENQ>,
// <ACK>, <NAK>; line feed and carriage return \n and \r; a quote, a
// backslash and "<" are escaped, every other byte outside printable ASCII
// reads \xNN. Of data longer than kTraceDataBytes the line ends with
// "(+N bytes)", what was left out.
#pragma once

#include <chrono>
#include <cstddef>

#include "core/trace_ring.h"

namespace tovrin::core {

// The longest line, its line feed included: a buffer of this many bytes
// always takes the next line.
inline constexpr std::size_t kTraceLineMax = 1280;

struct TraceEvent {
    std::chrono::milliseconds time{0};  // since the trace was switched on
    TraceCall call;                     // its data pointer is not kept: bytes below
    bool has_data = false;
    std::size_t data_size = 0;  // bytes the call moved
    std::size_t kept = 0;       // of them in bytes
    unsigned char bytes[kTraceDataBytes] = {};
};

// The event's line, with its line feed, into out (kTraceLineMax bytes, no
// terminating zero); returns its length.
std::size_t format_trace_line(const TraceEvent& event, char* out);

// "... 37 events lost" and its line feed into out (kTraceLineMax bytes).
std::size_t format_lost_line(unsigned long long lost, char* out);

}  // namespace tovrin::core
