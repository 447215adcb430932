// Opening an instrument on a COM port under its group and user address.
#include "serial/serial_port.h"
#include "serial/serial_slots.h"
#include "core/argument_checks.h"
#include "core/driver_state.h"
#include "core/identity_fields.h"
#include "tovrin.h"

using namespace tovrin;
using core::check_int_arg;
using core::check_real_arg;
using core::state;

namespace {

// Releases the slot taken by the open and returns code, the result of the
// step that failed.
int release(int slot, int code) {
    comm::serial_close_slot(slot);
    state.driver_status = code;
    return code;
}

}  // namespace

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_init_serial(int COMPort, int baudRate,
                                                         double timeout_seconds, int blockCheck,
                                                         int groupAddress, int userAddress,
                                                         char* instrumentIDString, int reset,
                                                         int* instrumentID) {
    // The most recent open decides the bus, whether or not it succeeds.
    state.interface_kind = tovrin_SERIAL;
    state.driver_status = 0;
    core::init_driver_tables();
    // Any rate in the range goes to the port as asked: there is no list of
    // standard rates.
    if (check_int_arg(COMPort, 1, 4, -1) != 0 || check_int_arg(baudRate, 1200, 19200, -2) != 0 ||
        check_real_arg(timeout_seconds, 0.0, 72000.0, -3) != 0 ||
        check_int_arg(blockCheck, 0, 1, -4) != 0 || check_int_arg(groupAddress, 0, 15, -5) != 0 ||
        check_int_arg(userAddress, 0, 15, -6) != 0 || check_int_arg(reset, 0, 1, -7) != 0) {
        return state.driver_status;
    }

    int slot = comm::serial_open_slot(COMPort, baudRate, groupAddress, userAddress);
    if (slot < 0) return state.driver_status;

    comm::SetComTime(COMPort, timeout_seconds);
    if (int error = comm::GetRs232Err(); error != 0) return release(slot, error);

    // Process-wide: the latest serial open decides for every serial slot.
    state.nak_retry_limit = 5;
    state.block_check_enabled = blockCheck;

    if (reset == TOVRIN_RESET_ON && tovrin_send_scpi(slot, "*RST") != 0) {
        return release(slot, state.driver_status);
    }
    if (tovrin_receive_scpi(slot, "*IDN?", instrumentIDString) != 0) {
        return release(slot, state.driver_status);
    }
    core::keep_firmware_revision(state.table.serial[slot].firmwareRevision, instrumentIDString);
    *instrumentID = slot;
    return 0;
}
