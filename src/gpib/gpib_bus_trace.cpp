/*
 * Forwards each bus call to the inner bus first and then records its outcome, handing the inner
 * bus's result back unchanged. Calls on an existing descriptor pass through record(), which
 * collects error and count, and record_call(), which finds the slot and fills the ring entry.
 * ibdev builds its own entry, because it returns a descriptor instead of ibsta. An ibwait made
 * past this bus enters through trace_gpib_wait with values its caller already holds.
 */
#include "gpib/gpib_bus_trace.h"

#include <initializer_list>

#include "core/driver_state.h"
#include "core/trace_ring.h"
#include "gpib/gpib_state.h"

namespace tovrin::gpib {

namespace {

using core::TraceArg;
using core::TraceFormat;

// The slot holding descriptor ud, or 0. A slot keeps its descriptor from
// the open's ibpad to the close's ibonl, so both find their slot.
int slot_of(int ud) {
    if (ud <= 0) return 0;
    for (int slot = 1; slot <= tovrin_MAX_INSTR; ++slot) {
        if (gpib_state.slots[slot].deviceDescriptor == ud) return slot;
    }
    return 0;
}

TraceArg hex(const char* label, int value) {
    return TraceArg{.label = label, .value = value, .format = TraceFormat::kHex};
}

// data_size must not be negative: the cast to size_t below would turn -1 into a huge length.
void record_call(const char* name, int ud, int ibsta, int iberr, long count,
                 std::initializer_list<TraceArg> args, const void* data = nullptr,
                 long data_size = 0, TraceArg result = {}) {
    core::TraceCall call{.instrument = slot_of(ud),
                         .name = name,
                         .args = {{"ud", ud}},
                         .status = ibsta,
                         .error = iberr,
                         .count = count,
                         .result = result,
                         .data = data,
                         .data_size = static_cast<std::size_t>(data_size)};
    // Position 0 already holds ud, so further arguments start at 1; those beyond kTraceArgs are
    // dropped rather than written past the array.
    int next = 1;
    for (const TraceArg& arg : args) {
        if (next < core::kTraceArgs) call.args[next++] = arg;
    }
    core::trace_record(call);
}

class TracingGpibBus final : public GpibBus {
public:
    GpibBus* inner = nullptr;

    int ibdev(int board, int pad, int sad, int tmo, int send_eoi, int eos) override {
        int ud = inner->ibdev(board, pad, sad, tmo, send_eoi, eos);
        core::TraceCall call{.name = "ibdev",
                             .args = {{"board", board}, {"pad", pad}, {"tmo", tmo}, hex("eos", eos)},
                             .outcome = core::TraceOutcome::kDescriptor,
                             .status = ud,
                             .error = ud <= 0 ? inner->iberr() : 0};
        core::trace_record(call);
        return ud;
    }
    int ibonl(int ud, int online) override {
        return record("ibonl", ud, inner->ibonl(ud, online), {{"online", online}});
    }
    int ibpad(int ud, int pad) override {
        return record("ibpad", ud, inner->ibpad(ud, pad), {{"pad", pad}});
    }
    int ibtmo(int ud, int tmo) override {
        return record("ibtmo", ud, inner->ibtmo(ud, tmo), {{"tmo", tmo}});
    }
    int ibclr(int ud) override { return record("ibclr", ud, inner->ibclr(ud), {}); }
    int ibeos(int ud, int eos) override {
        return record("ibeos", ud, inner->ibeos(ud, eos), {hex("eos", eos)});
    }
    int ibwrt(int ud, const void* data, long count) override {
        int ibsta = inner->ibwrt(ud, data, count);
        // The bytes offered are recorded, not those sent; how many went out shows in the entry's
        // count.
        return record("ibwrt", ud, ibsta, {}, data, count > 0 ? count : 0);
    }
    int ibrd(int ud, void* buffer, long count) override {
        int ibsta = inner->ibrd(ud, buffer, count);
        // What arrived, as far as the buffer holds it.
        long received = inner->ibcntl();
        // Keeps the trace from reading outside the caller's buffer: with count 100, an ibcntl of
        // 120 records 100 bytes and one of -1 records none. The entry's own count still shows the
        // raw ibcntl.
        if (received > count) received = count;
        return record("ibrd", ud, ibsta, {{"max", static_cast<int>(count)}}, buffer,
                      received > 0 ? received : 0);
    }
    int ibloc(int ud) override { return record("ibloc", ud, inner->ibloc(ud), {}); }
    int ibwait(int ud, int mask) override {
        return record("ibwait", ud, inner->ibwait(ud, mask), {hex("mask", mask)});
    }
    int ibrsp(int ud, char* status_byte) override {
        int ibsta = inner->ibrsp(ud, status_byte);
        // After a failed poll the byte may never have been written, so it is not read. The
        // unsigned cast keeps a byte such as 0xC0 at 192 where a signed char would give -64.
        TraceArg byte = bus_call_failed(ibsta)
                            ? TraceArg{}
                            : hex("stb", static_cast<unsigned char>(*status_byte));
        return record("ibrsp", ud, ibsta, {}, nullptr, 0, byte);
    }
    int iberr() override { return inner->iberr(); }
    long ibcntl() override { return inner->ibcntl(); }

private:
    // Records a call that returns ibsta, with ud as its first argument, and
    // returns ibsta.
    int record(const char* name, int ud, int ibsta, std::initializer_list<TraceArg> args,
               const void* data = nullptr, long data_size = 0, TraceArg result = {}) {
        // iberr means something only after a failure, so a call without ERR is recorded with error
        // 0. Both reports must be read before another bus call replaces them.
        record_call(name, ud, ibsta, bus_call_failed(ibsta) ? inner->iberr() : 0, inner->ibcntl(),
                    args, data, data_size, result);
        return ibsta;
    }
};

// One object serves all callers, and its inner bus is null until traced_gpib_bus sets it.
TracingGpibBus tracing_bus;

}  // namespace

GpibBus& traced_gpib_bus(GpibBus& bus) {
    tracing_bus.inner = &bus;
    return tracing_bus;
}

void trace_gpib_wait(int ud, int mask, int ibsta, int iberr, long count) {
    // This path does not come through gpib_bus(), so it has to test the trace switch itself.
    if (!core::trace_on()) return;
    record_call("ibwait", ud, ibsta, bus_call_failed(ibsta) ? iberr : 0, count,
                {hex("mask", mask)});
}

}  // namespace tovrin::gpib
