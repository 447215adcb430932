// The I/O trace of the serial side: what the port layer's operations record
// in the trace ring, each with its COM port, the serial slot whose exchange
// is running and the layer's code. Each helper hands back the result it was
// given and, while the trace is off, costs one relaxed atomic load.
#pragma once

#include <cstddef>

#include "core/trace_ring.h"

namespace tovrin::serial {

// The slot the port operations from now on serve: set wherever a serial
// slot is resolved for use (open, exchange, close); 0 for none.
void set_trace_serial_slot(int slot);

void record_port_call(const char* name, int port, int code, core::TraceArg arg,
                      const void* data, std::size_t size, core::TraceArg result = {});
void record_port_open(int port, const char* device, int baud_rate, int code);
void record_port_timeout(int port, double seconds, int code);
void record_term_read(int port, int terminator, int max_count, const char* buffer, int stored,
                      int code);

// An operation without data (FlushInQ, CloseCom); returns code.
inline int trace_port_call(const char* name, int port, int code) {
    if (core::trace_on()) record_port_call(name, port, code, {}, nullptr, 0);
    return code;
}

// ComWrt: the bytes it was given, and the backend's code.
inline void trace_port_write(int port, const char* data, int count, int code) {
    if (core::trace_on()) {
        record_port_call("ComWrt", port, code, {}, data, count > 0 ? static_cast<std::size_t>(count) : 0);
    }
}

// ComRdByte: result is the byte (0..255) or a negative code; returns it.
inline int trace_byte_read(int port, int result) {
    if (core::trace_on()) {
        unsigned char byte = static_cast<unsigned char>(result);
        record_port_call("ComRdByte", port, result < 0 ? result : 0, {},
                         result < 0 ? nullptr : &byte, 1);
    }
    return result;
}

// ComRdTerm: the bytes stored and the code it leaves; returns stored.
inline int trace_term_read(int port, int terminator, int max_count, const char* buffer,
                           int stored, int code) {
    if (core::trace_on()) record_term_read(port, terminator, max_count, buffer, stored, code);
    return stored;
}

// OpenComConfig: the device opened (nullptr for a port already open) and
// the rate; returns code.
inline int trace_port_open(int port, const char* device, int baud_rate, int code) {
    if (core::trace_on()) record_port_open(port, device, baud_rate, code);
    return code;
}

// SetComTime; returns code.
inline int trace_port_timeout(int port, double seconds, int code) {
    if (core::trace_on()) record_port_timeout(port, seconds, code);
    return code;
}

// drain_until_quiet: the bytes dropped and the code it ends with.
inline void trace_port_drain(int port, int dropped, int code) {
    if (core::trace_on()) {
        record_port_call("drain", port, code, {}, nullptr, 0, {.label = "dropped", .value = dropped});
    }
}

}  // namespace tovrin::serial
