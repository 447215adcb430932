// Opening, configuring and closing device descriptors, device clear, go to
// local, and the per-thread results. Each call: lock, check the
// descriptor and arguments, do the work, leave ibsta/iberr and return ibsta.
#include "gpib/call_status.h"
#include "gpib/ni4882_constants.h"
#include "gpib/ni4882_exports.h"
#include "gpib/sim_bus.h"
#include "gpib/timeout_codes.h"

namespace {

using tovrin::sim::DeviceConfig;
using tovrin::sim::SimBus;
namespace sim = tovrin::sim;

bool valid_address(int pad) {
    return pad >= 0 && pad <= sim::kMaxPrimaryAddress;
}
// No secondary address (0), or 0x60..0x7E.
bool valid_secondary(int sad) {
    return sad == 0 || (sad >= 0x60 && sad <= 0x7E);
}
bool valid_eos_mode(int mode) {
    return (mode & ~sim::kEosModeBits) == 0;
}

// ibdev returns a descriptor, not ibsta; on failure -1 with ERR in ibsta.
int no_descriptor(int iberr) {
    sim::fail(iberr);
    return -1;
}

}  // namespace

extern "C" {

int TOVRIN_SIM_NI_CALL ibdev(int board_index, int pad, int sad, int timo, int send_eoi,
                             int eosmode) {
    SimBus& bus = SimBus::instance();
    std::lock_guard<std::mutex> lock(bus.mutex());
    // The simulated meters sit on board 0 only.
    if (board_index != 0) return no_descriptor(sim::kEneb);
    if (!valid_address(pad) || !valid_secondary(sad) || !sim::valid_timeout_code(timo) ||
        !valid_eos_mode(eosmode)) {
        return no_descriptor(sim::kEarg);
    }
    if (bus.port(pad).faults.take(TOVRIN_SIM_FAULT_OPEN_FAIL)) return no_descriptor(sim::kEneb);
    int descriptor = bus.descriptors().open(DeviceConfig{.pad = pad,
                                                         .sad = sad,
                                                         .timeout_code = timo,
                                                         .send_eoi = send_eoi != 0,
                                                         .eos_mode = eosmode});
    if (descriptor < 0) return no_descriptor(sim::kEdvr);
    sim::complete(0);
    return descriptor;
}

// Offline closes the descriptor; online restores its opening configuration.
int TOVRIN_SIM_NI_CALL ibonl(int ud, int onl) {
    SimBus& bus = SimBus::instance();
    std::lock_guard<std::mutex> lock(bus.mutex());
    if (bus.descriptors().find(ud) == nullptr) return sim::fail(sim::kEdvr);
    if (onl == 0) {
        bus.descriptors().close(ud);
    } else {
        bus.descriptors().restore(ud);
    }
    return sim::complete(0);
}

int TOVRIN_SIM_NI_CALL ibpad(int ud, int pad) {
    SimBus& bus = SimBus::instance();
    std::lock_guard<std::mutex> lock(bus.mutex());
    DeviceConfig* device = bus.descriptors().find(ud);
    if (device == nullptr) return sim::fail(sim::kEdvr);
    if (!valid_address(pad)) return sim::fail(sim::kEarg);
    if (bus.port(pad).faults.take(TOVRIN_SIM_FAULT_PAD_FAIL)) return sim::fail(sim::kEarg);
    int previous = device->pad;
    device->pad = pad;
    return sim::complete_with_previous(previous);
}

int TOVRIN_SIM_NI_CALL ibtmo(int ud, int timo) {
    SimBus& bus = SimBus::instance();
    std::lock_guard<std::mutex> lock(bus.mutex());
    DeviceConfig* device = bus.descriptors().find(ud);
    if (device == nullptr) return sim::fail(sim::kEdvr);
    if (!sim::valid_timeout_code(timo)) return sim::fail(sim::kEarg);
    int previous = device->timeout_code;
    device->timeout_code = timo;
    return sim::complete_with_previous(previous);
}

int TOVRIN_SIM_NI_CALL ibeos(int ud, int eosmode) {
    SimBus& bus = SimBus::instance();
    std::lock_guard<std::mutex> lock(bus.mutex());
    DeviceConfig* device = bus.descriptors().find(ud);
    if (device == nullptr) return sim::fail(sim::kEdvr);
    if (!valid_eos_mode(eosmode)) return sim::fail(sim::kEarg);
    if (bus.port(device->pad).faults.take(TOVRIN_SIM_FAULT_EOS_FAIL)) {
        return sim::fail(sim::kEarg);
    }
    int previous = device->eos_mode;
    device->eos_mode = eosmode;
    return sim::complete_with_previous(previous);
}

// Selected device clear: the meter's input buffer and output queue emptied.
int TOVRIN_SIM_NI_CALL ibclr(int ud) {
    SimBus& bus = SimBus::instance();
    std::lock_guard<std::mutex> lock(bus.mutex());
    DeviceConfig* device = bus.descriptors().find(ud);
    if (device == nullptr) return sim::fail(sim::kEdvr);
    sim::MeterPort& port = bus.port(device->pad);
    // The clear is addressed to a listener that is not there.
    if (!port.present || port.faults.take(TOVRIN_SIM_FAULT_CLEAR_FAIL)) {
        return sim::fail(sim::kEnol);
    }
    port.meter->device_clear();
    port.answer_lost = false;
    port.endless_list.clear();
    ++port.device_clears;
    return sim::complete(0);
}

int TOVRIN_SIM_NI_CALL ibloc(int ud) {
    SimBus& bus = SimBus::instance();
    std::lock_guard<std::mutex> lock(bus.mutex());
    DeviceConfig* device = bus.descriptors().find(ud);
    if (device == nullptr) return sim::fail(sim::kEdvr);
    sim::MeterPort& port = bus.port(device->pad);
    if (!port.present) return sim::fail(sim::kEnol);
    if (port.faults.take(TOVRIN_SIM_FAULT_LOCAL_FAIL)) return sim::fail(sim::kEcic);
    port.meter->set_remote(false);
    return sim::complete(0);
}

int TOVRIN_SIM_NI_CALL ThreadIbsta(void) {
    return sim::this_thread_status().ibsta;
}
int TOVRIN_SIM_NI_CALL ThreadIberr(void) {
    return sim::this_thread_status().iberr;
}
int TOVRIN_SIM_NI_CALL ThreadIbcnt(void) {
    return static_cast<int>(sim::this_thread_status().ibcntl);
}
long TOVRIN_SIM_NI_CALL ThreadIbcntl(void) {
    return sim::this_thread_status().ibcntl;
}

}  // extern "C"
