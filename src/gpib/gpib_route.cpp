#include "gpib/gpib_route.h"

#include <chrono>

#include "core/exported_call.h"
#include "core/monotonic_clock.h"
#include "exchange/record_source.h"
#include "exchange/transport.h"
#include "gpib/gpib_bus.h"
#include "gpib/gpib_bus_failure.h"
#include "gpib/gpib_bus_trace.h"
#include "gpib/gpib_event_wait.h"
#include "gpib/gpib_record_source.h"
#include "gpib/gpib_slots.h"
#include "gpib/gpib_state.h"

namespace tovrin::gpib {

using core::state;

namespace {

constexpr char kLineEnd = '\n';
// How much of an answer too long for the buffer is read to drop it, and for
// how long, so that an instrument that never ends its answer, or trickles
// it a byte per read, cannot hold the caller: the rest of a sound answer is
// there at once, and 64 KiB cross the bus in well under a second.
constexpr long kMaxDroppedAnswerBytes = 64L * 1024L;
constexpr std::chrono::milliseconds kDropBound = std::chrono::seconds(5);

int descriptor_of(int slot) {
    return gpib_state.slots[slot].deviceDescriptor;
}

// Whether the read that filled the buffer left part of the answer unread:
// the answer ends with a line feed (the read stops after it) or, before the
// end-of-string mode is set, with END on its last byte.
bool answer_goes_on(int ibsta, const char* buffer, long count, long max_count) {
    return count == max_count && buffer[count - 1] != kLineEnd && (ibsta & kIbstaEnd) == 0;
}

// Reads the rest of the answer and drops it, so that it cannot interrupt the
// next message. True when its end arrived within the bound.
bool drop_rest_of_answer(GpibBus& bus, const GpibSlot& slot) {
    char scratch[256];
    constexpr long kScratchSize = static_cast<long>(sizeof scratch);
    const std::chrono::milliseconds started = core::monotonic_clock().now();
    for (long dropped = 0; dropped < kMaxDroppedAnswerBytes;) {
        if (core::monotonic_clock().now() - started >= kDropBound) return false;
        int ibsta = bus.ibrd(slot.deviceDescriptor, scratch, kScratchSize);
        long count = bus.ibcntl();
        if (bus_call_failed(ibsta) || count <= 0) return false;
        if (count > kScratchSize) count = kScratchSize;
        dropped += count;
        if (!answer_goes_on(ibsta, scratch, count, kScratchSize)) return true;
    }
    return false;
}

BusOutcome outcome_of(int ibsta) {
    if (!bus_call_failed(ibsta)) return BusOutcome{false, 0};
    return BusOutcome{true, gpib_bus().iberr()};
}

// Each exchange resolves its slot once: the exchange checks that it is open
// (slot_open) before it hands the message over, so that a closed one never
// reaches a descriptor.
class GpibTransport final : public exchange::Transport {
public:
    int interface_kind() const override { return tovrin_GPIB; }
    const char* bus_name() const override { return "GPIB"; }

    bool slot_open(int slot) const override { return gpib_slot_in_use(slot); }

    void close(int slot) override { gpib_close_slot(slot); }

    // The exchange has checked slot_open: the slot is resolved once, there.
    int send_command(int slot, const char* message, std::size_t length) override {
        return gpib_write(gpib_bus(), gpib_state.slots[slot], message, static_cast<long>(length));
    }

    int send_query(int slot, const char* message, std::size_t length, char* answer) override {
        const GpibSlot& entry = gpib_state.slots[slot];
        // The bus once per exchange: the trace is looked at once, not per call.
        GpibBus& bus = gpib_bus();
        if (int code = gpib_write(bus, entry, message, static_cast<long>(length)); code != 0) {
            return code;
        }
        return gpib_read(bus, entry, answer, tovrin_MAX_CMD);
    }

    exchange::MeasurementEvent wait_event(int slot, exchange::EventCursor& /*cursor*/) override {
        return gpib_wait_event(slot);
    }

    bool quiet_is_a_timeout() const override { return true; }

    // The next pass sleeps in ibwait; the event register needs no extra read.
    bool clears_event_status_after_abort() const override { return false; }

    exchange::RecordSource& record_source() override { return gpib_record_source(); }

    const char* firmware_revision(int slot) const override {
        const GpibSlot* entry = open_gpib_slot(slot);
        return entry != nullptr ? entry->firmwareRevision : nullptr;
    }
};

GpibTransport gpib_route;
[[maybe_unused]] const bool route_registered = (exchange::register_transport(gpib_route), true);

}  // namespace

exchange::Transport& gpib_transport() {
    return gpib_route;
}

int gpib_write(GpibBus& bus, const GpibSlot& slot, const char* data, long count) {
    int ibsta = bus.ibwrt(slot.deviceDescriptor, data, count);
    return bus_call_failed(ibsta) ? note_bus_failure("ibwrt"), TOVRIN_ERR_WRITE : 0;
}

int gpib_read(GpibBus& bus, const GpibSlot& slot, char* buffer, long max_count) {
    int ibsta = bus.ibrd(slot.deviceDescriptor, buffer, max_count);
    int code = bus_call_failed(ibsta) ? note_bus_failure("ibrd"), TOVRIN_ERR_READ : 0;
    long count = bus.ibcntl();
    // A read that delivered no byte has no answer, however its status
    // reads: every answer ends with its line end. A count outside what was
    // asked for says nothing of the buffer either; it is never trusted to
    // place the terminator.
    if (count <= 0 || count > max_count) {
        if (code == 0) note_bad_count("ibrd", count, max_count), code = TOVRIN_ERR_READ;
        count = 0;
    }
    // An answer longer than the buffer keeps what fits; the rest is read
    // and dropped. Left in the meter, it would be interrupted by the next
    // message and leave an error in the queue.
    if (code == 0 && answer_goes_on(ibsta, buffer, count, max_count)) {
        code = drop_rest_of_answer(bus, slot) ? TOVRIN_ERR_ANSWER_TOO_LONG : TOVRIN_ERR_READ;
    }
    buffer[count >= 2 ? count - 2 : 0] = '\0';
    return code;
}

BusOutcome gpib_set_timeout(int slot, int timeout_code) {
    return outcome_of(gpib_bus().ibtmo(descriptor_of(slot), timeout_code));
}

BusOutcome gpib_device_clear(int slot) {
    return outcome_of(gpib_bus().ibclr(descriptor_of(slot)));
}

BusOutcome gpib_set_end_of_string(int slot, int eos_mode) {
    return outcome_of(gpib_bus().ibeos(descriptor_of(slot), eos_mode));
}

BusOutcome gpib_go_to_local(int slot) {
    return outcome_of(gpib_bus().ibloc(descriptor_of(slot)));
}

BusOutcome gpib_wait_for_service(const GpibSlot& slot) {
    // The sleep of the measurement wait, the one bus call made without the
    // process lock: other threads' calls go on meanwhile. The descriptor is
    // fixed before; its slot cannot be closed while a read waits on it.
    const int ud = slot.deviceDescriptor;
    GpibBus& bus = untraced_gpib_bus();
    int ibsta = 0;
    int iberr = 0;
    long count = 0;
    core::run_unlocked([&] {
        ibsta = bus.ibwait(ud, kWaitServiceMask);
        // The library keeps both per thread; read before anything else runs.
        iberr = bus_call_failed(ibsta) ? bus.iberr() : 0;
        count = bus.ibcntl();
    });
    trace_gpib_wait(ud, kWaitServiceMask, ibsta, iberr, count);
    return BusOutcome{bus_call_failed(ibsta), iberr};
}

BusOutcome gpib_serial_poll(const GpibSlot& slot, unsigned char& status_byte) {
    char byte = 0;
    BusOutcome outcome = outcome_of(gpib_bus().ibrsp(slot.deviceDescriptor, &byte));
    if (!outcome.failed) status_byte = static_cast<unsigned char>(byte);
    return outcome;
}

BusOutcome gpib_read_raw(GpibBus& bus, const GpibSlot& slot, char* buffer, long max_count,
                         long& count) {
    const int ibsta = bus.ibrd(slot.deviceDescriptor, buffer, max_count);
    BusOutcome outcome =
        bus_call_failed(ibsta) ? BusOutcome{true, bus.iberr()} : BusOutcome{false, 0};
    count = bus.ibcntl();
    // A count outside what was asked for makes the read a failed one: the
    // buffer cannot be trusted.
    if (count < 0 || count > max_count) {
        if (!outcome.failed) note_bad_count("ibrd", count, max_count);
        count = 0;
        outcome = BusOutcome{true, TOVRIN_ERR_READ};
    }
    return outcome;
}

}  // namespace tovrin::gpib
