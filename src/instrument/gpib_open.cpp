// Opening an instrument over GPIB, and returning it to local control.
#include "exchange/command_io.h"
#include "gpib/gpib_bus.h"
#include "gpib/gpib_route.h"
#include "gpib/gpib_slots.h"
#include "core/argument_checks.h"
#include "core/driver_state.h"
#include "core/identity_fields.h"
#include "tovrin.h"

using namespace tovrin;
using core::state;

namespace {

// Releases the slot taken by the open; the open returns the code of the
// step that failed, which gpib_close_slot leaves in driver_status.
int release(int slot, int code) {
    state.driver_status = code;
    return comm::gpib_close_slot(slot);
}

}  // namespace

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_init_gpib(int address, int timeout, int reset,
                                                       char* instrumentIDString,
                                                       int* instrumentID) {
    // The most recent open decides the bus, whether or not it succeeds.
    state.interface_kind = tovrin_GPIB;
    if (!core::begin_call({{address, 0, 30, -1}, {reset, 0, 1, -2}})) return state.driver_status;

    int slot = comm::gpib_open_slot(address);
    if (slot < 0) return state.driver_status;

    comm::gpib_set_timeout(slot, timeout);  // an unusable code shows in the next exchange

    if (reset == TOVRIN_RESET_ON) {
        if (comm::gpib_device_clear(slot).failed) return release(slot, TOVRIN_ERR_DEVICE_CLEAR);
        if (tovrin_send_scpi(slot, "*RST") != 0) return release(slot, state.driver_status);
        if (tovrin_send_scpi(slot, "*CLS") != 0) return release(slot, state.driver_status);
    }
    // On a new descriptor this read ends on EOI, the count or the time-out:
    // the end-of-string mode is set only below.
    if (tovrin_receive_scpi(slot, "*IDN?", instrumentIDString) != 0) {
        return release(slot, state.driver_status);
    }
    if (comm::gpib_set_end_of_string(slot, comm::kEosReadOnLineFeed).failed) {
        return release(slot, TOVRIN_ERR_EOS);
    }
    // Service requests on end of conversion and on device-dependent errors,
    // which the measurement wait relies on.
    if (comm::send_command(slot, "STAT:OPER:ENAB %i", {tovrin_EOC}) != 0) {
        return release(slot, state.driver_status);
    }
    if (comm::send_command(slot, "*ESE %i", {tovrin_DEVICE_DEP_ERROR}) != 0) {
        return release(slot, state.driver_status);
    }
    if (tovrin_send_scpi(slot, "*SRE 160") != 0) return release(slot, state.driver_status);

    core::keep_firmware_revision(state.table.gpib[slot].firmwareRevision, instrumentIDString);
    *instrumentID = slot;
    core::init_driver_tables();
    return 0;
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_local_gpib(int instrumentID) {
    // Always the GPIB side, whatever interface_kind says.
    if (!core::begin_call({core::instrument_check(instrumentID)})) return state.driver_status;
    if (comm::gpib_require_open(instrumentID) != 0) return state.driver_status;
    if (comm::gpib_go_to_local(instrumentID).failed) {
        state.driver_status = TOVRIN_ERR_LOCAL;
        return state.driver_status;
    }
    return 0;
}
