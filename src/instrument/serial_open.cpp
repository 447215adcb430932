// Opening an instrument on a COM port under its group and user address.
#include <cstring>

#include "core/argument_checks.h"
#include "core/driver_state.h"
#include "core/exported_call.h"
#include "core/identity_fields.h"
#include "exchange/message_exchange.h"
#include "exchange/transport.h"
#include "serial/serial_port.h"
#include "serial/serial_route.h"
#include "serial/serial_slots.h"
#include "serial/serial_state.h"
#include "tovrin.h"

using namespace tovrin;
using core::check_int_arg;
using core::check_real_arg;
using core::state;

namespace {

// Releases the slot taken by the open and returns code, the result of the
// step that failed.
int release(int slot, int code) {
    serial::serial_close_slot(slot);
    return code;
}

// Any rate in the range goes to the port as asked: there is no list of
// standard rates.
int check_open_args(int COMPort, int baudRate, double timeout_seconds, int blockCheck,
                    int groupAddress, int userAddress, int reset) {
    return core::first_failure({
        check_int_arg(COMPort, 1, 4, -1),
        check_int_arg(baudRate, 1200, 19200, -2),
        check_real_arg(timeout_seconds, 0.0, 72000.0, -3),
        check_int_arg(blockCheck, 0, 1, -4),
        check_int_arg(groupAddress, 0, 15, -5),
        check_int_arg(userAddress, 0, 15, -6),
        check_int_arg(reset, 0, 1, -7),
    });
}

}  // namespace

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_init_serial(int COMPort, int baudRate,
                                                         double timeout_seconds, int blockCheck,
                                                         int groupAddress, int userAddress,
                                                         char* instrumentIDString, int reset,
                                                         int* instrumentID) {
    return core::exported_call(__func__, core::kNoInstrument, [&] {
        // The most recent open decides the bus, whether or not it succeeds.
        exchange::select_transport(serial::serial_transport());
        serial::init_serial_tables();
        if (int code = check_open_args(COMPort, baudRate, timeout_seconds, blockCheck, groupAddress,
                                       userAddress, reset);
            code != 0) {
            return code;
        }

        core::OpenedSlot opened =
            serial::serial_open_slot(COMPort, baudRate, groupAddress, userAddress);
        if (opened.code != 0) return opened.code;
        int slot = opened.slot;

        serial::SetComTime(COMPort, timeout_seconds);
        if (int error = serial::GetRs232Err(); error != 0) return release(slot, error);

        // Process-wide: the latest serial open decides for every serial slot.
        serial::serial_state.nak_retry_limit = 5;
        serial::serial_state.block_check_enabled = blockCheck;

        if (reset == TOVRIN_RESET_ON) {
            if (int code = exchange::send_message(slot, "*RST"); code != 0) {
                return release(slot, code);
            }
        }
        // Into command_buffer first: the caller's text is written only when
        // the identification succeeds, never with a failed exchange's rest.
        if (int code = exchange::query(slot, "*IDN?", state.command_buffer); code != 0) {
            return release(slot, code);
        }
        std::memcpy(instrumentIDString, state.command_buffer, std::strlen(state.command_buffer) + 1);
        core::keep_firmware_revision(serial::serial_state.slots[slot].firmwareRevision,
                                     instrumentIDString);
        *instrumentID = slot;
        return 0;
    });
}
