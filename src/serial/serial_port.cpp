#include "serial/serial_port.h"

#include <chrono>

#include "core/failure_detail.h"
#include "serial/serial_device_map.h"
#include "serial/serial_port_backend.h"
#include "serial/serial_port_trace.h"
#include "tovrin.h"

namespace tovrin::serial {

namespace {

// Longer waits than this are taken for a caller's mistake; the bound also
// keeps the deadline arithmetic far from overflow.
constexpr double kMaxWaitSeconds = 1.0e6;

struct ComPort {
    bool open = false;
    SerialPortBackend* backend = nullptr;  // the one that opened it
    PortHandle handle = 0;
    double timeout_seconds = kDefaultComTimeoutSeconds;
    // Slots bound to the port; kept across a raw CloseCom so that the count
    // stays true to the slot table.
    int bindings = 0;
    // Our input queue: bytes [queue_start, queue_end) have arrived and not
    // been taken yet. Refilled only when empty, so it is linear.
    unsigned char queue[kComInputQueueSize] = {};
    std::size_t queue_start = 0;
    std::size_t queue_end = 0;
    // The bound of the exchange in progress, when one is.
    bool exchange_bounded = false;
    Deadline exchange_deadline{};
};

ComPort ports[kLastComPort + 1];  // index 0 unused
int last_error = 0;
SerialPortBackend* backend_override = nullptr;

int finish(int code) {
    last_error = code;
    return code;
}

bool valid_port(int port) {
    return port >= kFirstComPort && port <= kLastComPort;
}

bool valid_wait(double seconds) {
    return seconds >= 0.0 && seconds <= kMaxWaitSeconds;
}

// The port of an operation on an open device, or nullptr with the code of
// the failure left for GetRs232Err.
ComPort* open_port(int port) {
    if (!valid_port(port)) {
        finish(TOVRIN_COM_ERR_PORT);
        return nullptr;
    }
    if (!ports[port].open) {
        finish(TOVRIN_COM_ERR_NOT_OPEN);
        return nullptr;
    }
    return &ports[port];
}

std::chrono::steady_clock::duration span_of(double seconds) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds));
}

// The deadline of one operation: its own time-out from now, but never past
// the bound of the exchange it belongs to.
Deadline deadline_after(const ComPort& port, double seconds) {
    Deadline own = port.backend->now() + span_of(seconds);
    return port.exchange_bounded && port.exchange_deadline < own ? port.exchange_deadline : own;
}

void empty_queue(ComPort& port) {
    port.queue_start = port.queue_end = 0;
}

bool queue_empty(const ComPort& port) {
    return port.queue_start == port.queue_end;
}

// Takes what has arrived into the empty queue, waiting until deadline for the
// first byte. Returns 0 or the backend's code.
int fill_queue(ComPort& port, Deadline deadline) {
    empty_queue(port);
    std::size_t received = 0;
    int code = port.backend->read(port.handle, port.queue, sizeof port.queue, deadline, received);
    port.queue_end = received < sizeof port.queue ? received : sizeof port.queue;
    if (code == 0 && port.queue_end == 0) return TOVRIN_COM_ERR_READ;
    return code;
}

void forget(ComPort& port) {
    int bindings = port.bindings;
    port = ComPort{};
    port.bindings = bindings;
}

}  // namespace

SerialPortBackend& serial_backend() {
    return backend_override != nullptr ? *backend_override : system_serial_backend();
}

void set_serial_backend(SerialPortBackend* backend) {
    backend_override = backend;
}

int OpenComConfig(int port, const char* device_name, int baud_rate, int parity, int data_bits,
                  int stop_bits, int in_queue, int out_queue) {
    if (!valid_port(port)) return finish(TOVRIN_COM_ERR_PORT);
    if (baud_rate <= 0 || in_queue < 0 || out_queue < 0) return finish(TOVRIN_COM_ERR_ARGUMENT);
    // The instrument speaks 8N1 only; the backends open nothing else.
    if (parity != 0 || data_bits != 8 || stop_bits != 1) return finish(TOVRIN_COM_ERR_CONFIG);

    ComPort& state = ports[port];
    // A second slot on the same line shares the descriptor: only the rate
    // can change. A line that hung up is opened anew, for every slot bound
    // to it: its old descriptor would refuse everything.
    if (state.open && !state.backend->hung_up(state.handle)) {
        return trace_port_open(port, nullptr, baud_rate,
                               finish(state.backend->configure(state.handle, baud_rate)));
    }
    const bool reopening = state.open;
    if (reopening) {
        state.backend->close(state.handle);
        forget(state);
        trace_port_call("CloseCom", port, 0);
        core::note_cause("the line had hung up, so it is opened anew");
    }

    const char* device =
        device_name != nullptr && device_name[0] != '\0' ? device_name : serial_device_path(port);
    SerialPortBackend& backend = serial_backend();
    PortHandle handle = 0;
    int code = backend.open(device, baud_rate, handle);
    if (code != 0) return trace_port_open(port, device, baud_rate, finish(code));
    code = backend.set_timeout(handle, kDefaultComTimeoutSeconds);
    if (code != 0) {
        backend.close(handle);
        return trace_port_open(port, device, baud_rate, finish(code));
    }
    forget(state);
    state.open = true;
    state.backend = &backend;
    state.handle = handle;
    return trace_port_open(port, device, baud_rate, finish(0));
}

int CloseCom(int port) {
    ComPort* state = open_port(port);
    if (state == nullptr) return last_error;
    state->backend->close(state->handle);
    forget(*state);
    return trace_port_call("CloseCom", port, finish(0));
}

int SetComTime(int port, double seconds) {
    ComPort* state = open_port(port);
    if (state == nullptr) return last_error;
    if (!valid_wait(seconds)) return finish(TOVRIN_COM_ERR_ARGUMENT);  // NaN included
    int code = state->backend->set_timeout(state->handle, seconds);
    if (code == 0) state->timeout_seconds = seconds;
    return trace_port_timeout(port, seconds, finish(code));
}

int ComWrt(int port, const char* data, int count) {
    ComPort* state = open_port(port);
    if (state == nullptr) return last_error;
    if (data == nullptr || count < 0) return finish(TOVRIN_COM_ERR_ARGUMENT);
    std::size_t written = 0;
    int code = state->backend->write(state->handle, reinterpret_cast<const unsigned char*>(data),
                                     static_cast<std::size_t>(count),
                                     deadline_after(*state, state->timeout_seconds), written);
    trace_port_write(port, data, count, code);
    if (code != 0) return finish(code);
    finish(0);
    return count;
}

int ComWrtByte(int port, int byte) {
    char value = static_cast<char>(static_cast<unsigned char>(byte));
    return ComWrt(port, &value, 1);
}

int ComRdByte(int port) {
    ComPort* state = open_port(port);
    if (state == nullptr) return last_error;
    if (queue_empty(*state)) {
        int code = fill_queue(*state, deadline_after(*state, state->timeout_seconds));
        if (code != 0) return trace_byte_read(port, finish(code));
    }
    finish(0);
    return trace_byte_read(port, state->queue[state->queue_start++]);
}

int ComRdTerm(int port, char* buffer, int count, int terminator) {
    ComPort* state = open_port(port);
    if (state == nullptr) return last_error;
    if (buffer == nullptr || count < 0) return finish(TOVRIN_COM_ERR_ARGUMENT);
    // One deadline for the whole read: a trickle of bytes cannot stretch it.
    Deadline deadline = deadline_after(*state, state->timeout_seconds);
    int stored = 0;
    while (stored < count) {
        if (queue_empty(*state)) {
            int code = fill_queue(*state, deadline);
            if (code != 0) {
                finish(code);
                return trace_term_read(port, terminator, count, buffer, stored, code);
            }
        }
        unsigned char byte = state->queue[state->queue_start++];
        if (byte == terminator) break;
        buffer[stored++] = static_cast<char>(byte);
    }
    finish(0);
    return trace_term_read(port, terminator, count, buffer, stored, 0);
}

int FlushInQ(int port) {
    ComPort* state = open_port(port);
    if (state == nullptr) return last_error;
    empty_queue(*state);
    return trace_port_call("FlushInQ", port, finish(state->backend->flush_input(state->handle)));
}

int drain_until_quiet(int port, double quiet_seconds, double limit_seconds) {
    ComPort* state = open_port(port);
    if (state == nullptr) return last_error;
    if (!valid_wait(quiet_seconds) || !valid_wait(limit_seconds)) {
        return finish(TOVRIN_COM_ERR_ARGUMENT);
    }
    // Its own bound, not the exchange's: the exchange has already failed,
    // and the wait is what keeps its leftovers from the next one.
    Deadline limit = state->backend->now() + span_of(limit_seconds);
    int dropped = 0;
    for (;;) {
        dropped += static_cast<int>(state->queue_end - state->queue_start);
        Deadline quiet = state->backend->now() + span_of(quiet_seconds);
        if (fill_queue(*state, quiet < limit ? quiet : limit) != 0) break;
        if (state->backend->now() >= limit) {
            dropped += static_cast<int>(state->queue_end - state->queue_start);
            break;
        }
    }
    empty_queue(*state);
    int code = state->backend->flush_input(state->handle);
    trace_port_drain(port, dropped, code);
    if (code != 0) return finish(code);
    finish(0);
    return dropped;
}

void start_exchange_bound(int port, double seconds) {
    if (!valid_port(port) || !ports[port].open || !(seconds >= 0.0)) return;
    // The longest time-out times the exchange's multiple passes the longest
    // wait; by then nobody is waiting for the bound.
    if (seconds > kMaxWaitSeconds) seconds = kMaxWaitSeconds;
    ComPort& state = ports[port];
    state.exchange_deadline = state.backend->now() + span_of(seconds);
    state.exchange_bounded = true;
}

void end_exchange_bound(int port) {
    if (valid_port(port)) ports[port].exchange_bounded = false;
}

bool exchange_bound_passed(int port) {
    if (!valid_port(port) || !ports[port].open || !ports[port].exchange_bounded) return false;
    return ports[port].backend->now() >= ports[port].exchange_deadline;
}

double com_port_timeout(int port) {
    return valid_port(port) ? ports[port].timeout_seconds : kDefaultComTimeoutSeconds;
}

int GetRs232Err() {
    return last_error;
}

int Delay(double seconds) {
    if (!valid_wait(seconds)) return finish(TOVRIN_COM_ERR_ARGUMENT);
    serial_backend().sleep(seconds);
    return finish(0);
}

void bind_com_port(int port) {
    if (valid_port(port)) ++ports[port].bindings;
}

void release_com_port(int port) {
    if (!valid_port(port)) return;
    ComPort& state = ports[port];
    if (state.bindings > 0) --state.bindings;
    if (state.bindings == 0 && state.open) CloseCom(port);
}

int com_port_bindings(int port) {
    return valid_port(port) ? ports[port].bindings : 0;
}

bool com_port_open(int port) {
    return valid_port(port) && ports[port].open;
}

void reset_serial_ports() {
    for (ComPort& state : ports) {
        if (state.open) state.backend->close(state.handle);
        state = ComPort{};
    }
    last_error = 0;
}

}  // namespace tovrin::serial
