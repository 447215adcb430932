// The I/O trace: the last kTraceEvents bus calls, each with its time, bus,
// instrument, arguments, outcome and bytes, kept in static memory while the
// trace is on and handed out as text lines (tovrin_trace_read). Off by
// default; off, a bus call costs one relaxed atomic load (trace_on) and
// nothing is recorded or formatted.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace tovrin::core {

inline constexpr int kTraceEvents = 512;
// Bytes kept of one call's data: a whole serial frame (161 bytes with a
// 150-character text) fits; of longer data the line tells how much is left out.
inline constexpr std::size_t kTraceDataBytes = 164;
inline constexpr int kTraceArgs = 4;

enum class TraceBus : std::uint8_t { kGpib, kSerial };

// How an argument reads: "ud 3", "mask 0x4800", "COM1", "until <ETX>".
enum class TraceFormat : std::uint8_t { kDecimal, kHex, kAttached, kByte };

struct TraceArg {
    const char* label = nullptr;  // static text; nullptr: no argument
    int value = 0;
    TraceFormat format = TraceFormat::kDecimal;
};

// How the outcome of a call reads.
enum class TraceOutcome : std::uint8_t {
    kIbsta,       // "ibsta 0x2100 ibcntl 30", with "iberr EABO" when ERR is set
    kDescriptor,  // ibdev: "ud 3", or "ud -1 iberr EDVR"
    kPortCode,    // the serial-port layer: "0", or "-103 COM_ERR_TIMEOUT"
};

// One bus call as a hook reports it.
struct TraceCall {
    TraceBus bus = TraceBus::kGpib;
    int instrument = 0;      // slot 1..10; 0 when no slot is known
    // "ibwrt", "ComRdByte": static text. No default text: a ring of zeros
    // stays in zero-filled memory, not in the library's file.
    const char* name = nullptr;
    TraceArg args[kTraceArgs] = {};
    TraceOutcome outcome = TraceOutcome::kIbsta;
    int status = 0;          // ibsta, the descriptor or the port layer's code
    int error = 0;           // iberr, looked at when status says the call failed
    long count = 0;          // ibcntl
    TraceArg result = {};    // after the outcome: "stb 0x40", "dropped 12"
    const void* data = nullptr;  // the bytes written or read; nullptr: the call has none
    std::size_t data_size = 0;
};

namespace detail {
extern std::atomic<bool> trace_switch;
}

// Whether bus calls are being recorded.
inline bool trace_on() {
    return detail::trace_switch.load(std::memory_order_relaxed);
}

// On (from off) starts a new trace: the ring is emptied and time counts from
// now. Off stops recording; what was recorded stays to be read.
void set_trace(bool on);

// Records call (its data copied, up to kTraceDataBytes) while the trace is
// on. A full ring drops its oldest event, which the next read counts as lost.
void trace_record(const TraceCall& call);

// Moves whole lines, oldest first, into out (size bytes, at least 1; always
// terminated) while they fit: first "... N events lost" when the ring
// dropped events, then one line per event. Returns the bytes written
// without the zero; what did not fit stays for the next read. When a line
// waits but not even it fits, needed receives the size it takes (its zero
// included); otherwise 0.
std::size_t trace_drain(char* out, std::size_t size, std::size_t& needed);

// Off and empty, as at load. Tests only, through reset_process_state.
void reset_trace();

}  // namespace tovrin::core
