#include "serial/serial_port_trace.h"

#include <cmath>
#include <cstring>

namespace tovrin::serial {

namespace {

using core::TraceArg;
using core::TraceFormat;

int trace_slot = 0;

TraceArg com_port(int port) {
    return TraceArg{.label = "COM", .value = port, .format = TraceFormat::kAttached};
}

}  // namespace

void set_trace_serial_slot(int slot) {
    trace_slot = slot;
}

void record_port_call(const char* name, int port, int code, TraceArg arg, const void* data,
                      std::size_t size, TraceArg result) {
    core::TraceCall call{.bus = core::TraceBus::kSerial,
                         .instrument = trace_slot,
                         .name = name,
                         .args = {com_port(port), arg},
                         .outcome = core::TraceOutcome::kPortCode,
                         .status = code,
                         .result = result,
                         .data = data,
                         .data_size = size};
    core::trace_record(call);
}

void record_port_open(int port, const char* device, int baud_rate, int code) {
    record_port_call("OpenComConfig", port, code, {.label = "baud", .value = baud_rate}, device,
                     device != nullptr ? std::strlen(device) : 0);
}

void record_port_timeout(int port, double seconds, int code) {
    // Whole milliseconds; a time-out the layer refused (NaN, out of range) reads 0.
    double ms = seconds * 1000.0;
    int value = std::isfinite(ms) && ms >= 0.0 && ms < 2.0e9 ? static_cast<int>(std::lround(ms)) : 0;
    record_port_call("SetComTime", port, code, {.label = "ms", .value = value}, nullptr, 0);
}

void record_term_read(int port, int terminator, int max_count, const char* buffer, int stored,
                      int code) {
    core::TraceCall call{.bus = core::TraceBus::kSerial,
                         .instrument = trace_slot,
                         .name = "ComRdTerm",
                         .args = {com_port(port),
                                  {.label = "max", .value = max_count},
                                  {.label = "until", .value = terminator,
                                   .format = TraceFormat::kByte}},
                         .outcome = core::TraceOutcome::kPortCode,
                         .status = code,
                         .data = buffer,
                         .data_size = stored > 0 ? static_cast<std::size_t>(stored) : 0};
    core::trace_record(call);
}

}  // namespace tovrin::serial
