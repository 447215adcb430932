// Opening an instrument over GPIB, and returning it to local control.
#include "core/argument_checks.h"
#include "core/driver_state.h"
#include "core/exported_call.h"
#include "core/identity_fields.h"
#include "exchange/command_io.h"
#include "exchange/message_exchange.h"
#include "exchange/transport.h"
#include "gpib/gpib_bus.h"
#include "gpib/gpib_route.h"
#include "gpib/gpib_slots.h"
#include "gpib/gpib_state.h"
#include "tovrin.h"

using namespace tovrin;
using core::state;

namespace {

// Releases the slot taken by the open; the open returns code, the result of
// the step that failed.
int release(int slot, int code) {
    gpib::gpib_close_slot(slot);
    return code;
}

// The open's steps on the slot it claimed; 0 or the code of the step that
// failed.
int set_up(int slot, int timeout, int reset, char* instrumentIDString) {
    gpib::gpib_set_timeout(slot, timeout);  // an unusable code shows in the next exchange

    if (reset == TOVRIN_RESET_ON) {
        if (gpib::gpib_device_clear(slot).failed) return TOVRIN_ERR_DEVICE_CLEAR;
        if (int code = exchange::send_message(slot, "*RST"); code != 0) return code;
        if (int code = exchange::send_message(slot, "*CLS"); code != 0) return code;
    }
    // On a new descriptor this read ends on EOI, the count or the time-out:
    // the end-of-string mode is set only below.
    if (int code = exchange::query(slot, "*IDN?", instrumentIDString); code != 0) return code;
    if (gpib::gpib_set_end_of_string(slot, gpib::kEosReadOnLineFeed).failed) {
        return TOVRIN_ERR_EOS;
    }
    // Service requests on end of conversion and on device-dependent errors,
    // which the measurement wait relies on.
    return exchange::CommandSequence(slot)
        .send("STAT:OPER:ENAB %i", {tovrin_EOC})
        .send("*ESE %i", {tovrin_DEVICE_DEP_ERROR})
        .send("*SRE 160")
        .code();
}

}  // namespace

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_init_gpib(int address, int timeout, int reset,
                                                       char* instrumentIDString,
                                                       int* instrumentID) {
    return core::exported_call(__func__, core::kNoInstrument, [&] {
        // The most recent open decides the bus, whether or not it succeeds.
        exchange::select_transport(gpib::gpib_transport());
        if (int code = core::check_args({{address, 0, 30, -1}, {reset, 0, 1, -2}}); code != 0) {
            return code;
        }
        core::OpenedSlot opened = gpib::gpib_open_slot(address);
        if (opened.code != 0) return opened.code;
        if (int code = set_up(opened.slot, timeout, reset, instrumentIDString); code != 0) {
            return release(opened.slot, code);
        }
        core::keep_firmware_revision(gpib::gpib_state.slots[opened.slot].firmwareRevision,
                                     instrumentIDString);
        *instrumentID = opened.slot;
        return 0;
    });
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_local_gpib(int instrumentID) {
    return core::exported_call(__func__, instrumentID, [&]() -> int {
        // Always the GPIB side, whatever interface_kind says.
        if (int code = core::check_args({core::instrument_check(instrumentID)}); code != 0) {
            return code;
        }
        if (int code = gpib::gpib_require_open(instrumentID); code != 0) return code;
        if (gpib::gpib_go_to_local(instrumentID).failed) return TOVRIN_ERR_LOCAL;
        return 0;
    });
}
