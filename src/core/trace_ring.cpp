#include "core/trace_ring.h"

#include <cstring>

#include "core/monotonic_clock.h"
#include "core/trace_line.h"

namespace tovrin::core {

namespace detail {
std::atomic<bool> trace_switch{false};
}

namespace {

// Events [read, written) are waiting to be read; both only grow, an event's
// place is its number modulo kTraceEvents.
struct TraceRing {
    TraceEvent events[kTraceEvents];
    unsigned long long written = 0;
    unsigned long long read = 0;
    unsigned long long lost = 0;
    std::chrono::milliseconds origin{0};
};

TraceRing ring;

void empty_ring() {
    ring.written = ring.read = ring.lost = 0;
}

// Copies line (length bytes) behind the used bytes of out when it fits with
// the terminating zero.
bool append_line(char* out, std::size_t size, std::size_t& used, const char* line,
                 std::size_t length) {
    if (used + length + 1 > size) return false;
    std::memcpy(out + used, line, length);
    used += length;
    return true;
}

}  // namespace

void set_trace(bool on) {
    if (on && !trace_on()) {
        empty_ring();
        ring.origin = monotonic_clock().now();
    }
    detail::trace_switch.store(on, std::memory_order_relaxed);
}

void trace_record(const TraceCall& call) {
    if (!trace_on()) return;
    if (ring.written - ring.read == static_cast<unsigned long long>(kTraceEvents)) {
        ++ring.read;
        ++ring.lost;
    }
    TraceEvent& event = ring.events[ring.written % kTraceEvents];
    event.time = monotonic_clock().now() - ring.origin;
    event.call = call;
    event.call.data = nullptr;
    event.has_data = call.data != nullptr;
    event.data_size = event.has_data ? call.data_size : 0;
    event.kept = event.data_size < kTraceDataBytes ? event.data_size : kTraceDataBytes;
    if (event.kept > 0) std::memcpy(event.bytes, call.data, event.kept);
    ++ring.written;
}

std::size_t trace_drain(char* out, std::size_t size, std::size_t& needed) {
    char line[kTraceLineMax];
    std::size_t used = 0;
    needed = 0;
    if (ring.lost > 0) {
        std::size_t length = format_lost_line(ring.lost, line);
        if (!append_line(out, size, used, line, length)) {
            needed = length + 1;
        } else {
            ring.lost = 0;
        }
    }
    // Events stay behind an untold loss, so that the lines keep their order.
    while (ring.lost == 0 && ring.read < ring.written) {
        std::size_t length = format_trace_line(ring.events[ring.read % kTraceEvents], line);
        if (!append_line(out, size, used, line, length)) {
            if (used == 0) needed = length + 1;
            break;
        }
        ++ring.read;
    }
    out[used] = '\0';
    return used;
}

void reset_trace() {
    detail::trace_switch.store(false, std::memory_order_relaxed);
    empty_ring();
    ring.origin = std::chrono::milliseconds{0};
}

}  // namespace tovrin::core
