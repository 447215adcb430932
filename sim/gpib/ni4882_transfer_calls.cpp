// Writing to and reading from a meter, waiting for its service request and
// serial polling it.
#include <cstring>
#include <limits>
#include <string_view>

#include "gpib/call_status.h"
#include "gpib/ni4882_constants.h"
#include "gpib/ni4882_exports.h"
#include "gpib/sim_bus.h"
#include "gpib/timeout_codes.h"

namespace {

using tovrin::sim::DeviceConfig;
using tovrin::sim::Meter;
using tovrin::sim::MeterPort;
using tovrin::sim::SimBus;
using tovrin::sim::WaitOutcome;
namespace sim = tovrin::sim;

constexpr int kDeviceWaitMask = sim::kTimo | sim::kEnd | sim::kRqs | sim::kCmpl;

bool is_eos_byte(char byte, int eos_mode) {
    int mask = (eos_mode & sim::kBin) != 0 ? 0xFF : 0x7F;
    return (static_cast<unsigned char>(byte) & mask) == (eos_mode & 0xFF & mask);
}

// How many of the pending bytes one read takes: up to count, and through
// the EOS byte when the mode ends reads there.
std::size_t bytes_to_read(std::string_view pending, std::size_t limit, int eos_mode, bool& ends) {
    std::size_t taken = 0;
    ends = false;
    while (taken < limit && taken < pending.size()) {
        char byte = pending[taken++];
        if ((eos_mode & sim::kReos) != 0 && is_eos_byte(byte, eos_mode)) {
            ends = true;
            break;
        }
    }
    // The meter sends END with the last byte of its answer.
    if (taken == pending.size()) ends = true;
    return taken;
}

// A count the front takes: not negative (linux-gpib's is a long), within
// what ibcntl (a long) can report, and with a buffer behind it.
bool valid_transfer(const void* buffer, sim::ByteCount count) {
    long long requested = static_cast<long long>(count);
    if (requested < 0 || requested > std::numeric_limits<long>::max()) return false;
    return requested == 0 || buffer != nullptr;
}

// ENDLESS_RECORDS: the unread record list becomes the port's, to be
// delivered over and over without its line end.
void take_over_record_list(MeterPort& port) {
    std::string_view list = port.meter->pending_output();
    while (!list.empty() && (list.back() == '\n' || list.back() == '\r')) list.remove_suffix(1);
    port.endless_list = std::string(list) + ",";
    port.endless_read = 0;
    port.meter->discard_output();
}

int read_endless(MeterPort& port, void* buf, std::size_t count) {
    char* out = static_cast<char*>(buf);
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = port.endless_list[port.endless_read];
        port.endless_read = (port.endless_read + 1) % port.endless_list.size();
    }
    return sim::complete_transfer(0, static_cast<long>(count));
}

WaitOutcome wait_on(SimBus& bus, std::unique_lock<std::mutex>& lock, const DeviceConfig& device,
                    const std::function<bool(MeterPort&)>& ready) {
    bool unlimited = device.timeout_code == sim::kTnone;
    return bus.wait_for(
        lock, device.pad, unlimited,
        unlimited ? std::chrono::microseconds(0) : sim::timeout_duration(device.timeout_code),
        ready);
}

// A read or poll of an address with no device: the board listens, nobody
// talks, and the call ends at the descriptor's time-out (TIMO, EABO).
void wait_out_absent(SimBus& bus, std::unique_lock<std::mutex>& lock, const DeviceConfig& device) {
    DeviceConfig waiting = device;
    wait_on(bus, lock, waiting, [](MeterPort&) { return false; });
}

}  // namespace

extern "C" {

int TOVRIN_SIM_NI_CALL ibwrt(int ud, const void* buf, sim::ByteCount count) {
    SimBus& bus = SimBus::instance();
    std::lock_guard<std::mutex> lock(bus.mutex());
    DeviceConfig* device = bus.descriptors().find(ud);
    if (device == nullptr) return sim::fail_transfer(sim::kEdvr);
    if (!valid_transfer(buf, count)) return sim::fail_transfer(sim::kEarg);
    MeterPort& port = bus.port(device->pad);
    // Nobody at the address takes the bytes: no listener.
    if (!port.present) return sim::fail_transfer(sim::kEnol);
    if (port.faults.take(TOVRIN_SIM_FAULT_WRITE_FAIL)) return sim::fail_transfer(sim::kEnol);
    std::string_view bytes(static_cast<const char*>(buf), static_cast<std::size_t>(count));
    bool end = device->send_eoi || ((device->eos_mode & sim::kXeos) != 0 && !bytes.empty() &&
                                    is_eos_byte(bytes.back(), device->eos_mode));
    unsigned long answers_before = port.meter->responses_produced();
    port.answer_lost = false;
    port.endless_list.clear();
    port.meter->receive(bytes, end);
    if (port.meter->responses_produced() != answers_before &&
        port.faults.take(TOVRIN_SIM_FAULT_SILENT)) {
        port.meter->discard_output();
        port.answer_lost = true;
    }
    return sim::complete_transfer(0, static_cast<long>(count));
}

int TOVRIN_SIM_NI_CALL ibrd(int ud, void* buf, sim::ByteCount count) {
    SimBus& bus = SimBus::instance();
    std::unique_lock<std::mutex> lock(bus.mutex());
    DeviceConfig* device = bus.descriptors().find(ud);
    if (device == nullptr) return sim::fail_transfer(sim::kEdvr);
    if (!valid_transfer(buf, count)) return sim::fail_transfer(sim::kEarg);
    MeterPort& port = bus.port(device->pad);
    if (!port.present) {
        wait_out_absent(bus, lock, *device);
        return sim::fail_transfer(sim::kEabo, sim::kTimo);
    }
    if (port.faults.take(TOVRIN_SIM_FAULT_READ_FAIL)) return sim::fail_transfer(sim::kEabo);
    if (port.faults.take(TOVRIN_SIM_FAULT_EMPTY_READ)) return sim::complete_transfer(0, 0);
    if (port.endless_list.empty() && port.meter->pending_records() != nullptr &&
        port.faults.take(TOVRIN_SIM_FAULT_ENDLESS_RECORDS)) {
        take_over_record_list(port);
    }
    if (!port.endless_list.empty()) return read_endless(port, buf, static_cast<std::size_t>(count));
    if (port.meter->pending_output().empty()) {
        // Addressed to talk with nothing to say, and no query on its way.
        if (!port.answer_lost && !port.meter->response_expected()) {
            port.meter->report_unterminated_query();
        }
        DeviceConfig waiting = *device;
        WaitOutcome outcome = wait_on(bus, lock, waiting, [](MeterPort& candidate) {
            return !candidate.meter->pending_output().empty();
        });
        if (outcome != WaitOutcome::Ready) return sim::fail_transfer(sim::kEabo, sim::kTimo);
        device = bus.descriptors().find(ud);
        if (device == nullptr) return sim::fail_transfer(sim::kEabo);
    }
    Meter& meter = *bus.port(device->pad).meter;
    bool ends = false;
    std::size_t taken = bytes_to_read(meter.pending_output(), static_cast<std::size_t>(count),
                                      device->eos_mode, ends);
    std::memcpy(buf, meter.pending_output().data(), taken);
    meter.consume_output(taken);
    return sim::complete_transfer(ends ? sim::kEnd : 0, static_cast<long>(taken));
}

// Waits for the events in mask: RQS (the device requests service) and
// TIMO (the descriptor's time-out). Without TIMO the wait has no limit.
int TOVRIN_SIM_NI_CALL ibwait(int ud, int mask) {
    SimBus& bus = SimBus::instance();
    std::unique_lock<std::mutex> lock(bus.mutex());
    DeviceConfig* device = bus.descriptors().find(ud);
    if (device == nullptr) return sim::fail(sim::kEdvr);
    if ((mask & ~kDeviceWaitMask) != 0) return sim::fail(sim::kEarg);
    MeterPort& port = bus.port(device->pad);
    if (port.faults.take(TOVRIN_SIM_FAULT_WAIT_FAIL)) return sim::fail(sim::kEsrq);
    int now = port.meter->requesting_service() ? sim::kRqs : 0;
    bool waits_for_service = (mask & sim::kRqs) != 0 && now == 0;
    bool waits_for_time = (mask & sim::kTimo) != 0;
    // A device descriptor is always complete, so CMPL in the mask ends at once.
    if ((mask & sim::kCmpl) != 0 || (!waits_for_service && !waits_for_time) || (mask & now) != 0) {
        return sim::complete(now);
    }
    DeviceConfig waiting = *device;
    if (!waits_for_time) waiting.timeout_code = sim::kTnone;
    WaitOutcome outcome = wait_on(bus, lock, waiting, [waits_for_service](MeterPort& candidate) {
        return waits_for_service && candidate.meter->requesting_service();
    });
    if (outcome == WaitOutcome::Aborted) return sim::fail(sim::kEabo);
    if (outcome == WaitOutcome::Ready) return sim::complete(sim::kRqs);
    return sim::complete(sim::kTimo);
}

// The serial poll: the status byte, with RQS in bit 6, which the poll clears.
int TOVRIN_SIM_NI_CALL ibrsp(int ud, char* spr) {
    SimBus& bus = SimBus::instance();
    std::unique_lock<std::mutex> lock(bus.mutex());
    DeviceConfig* device = bus.descriptors().find(ud);
    if (device == nullptr) return sim::fail(sim::kEdvr);
    if (spr == nullptr) return sim::fail(sim::kEarg);
    MeterPort& port = bus.port(device->pad);
    if (!port.present) {
        wait_out_absent(bus, lock, *device);
        return sim::fail(sim::kEabo, sim::kTimo);
    }
    if (port.faults.take(TOVRIN_SIM_FAULT_POLL_FAIL)) return sim::fail(sim::kEabo, sim::kTimo);
    *spr = static_cast<char>(port.meter->serial_poll());
    return sim::complete(0);
}

}  // extern "C"
