// Display switch and contrast; System: the two TTL outputs, keyboard access
// and lock, and the beeper.
#include "exchange/command_io.h"
#include "core/argument_checks.h"
#include "core/command_tables.h"
#include "core/driver_state.h"
#include "tovrin.h"

using namespace tovrin;
using core::state;

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_disp_enable(int instrumentID, int Display) {
    // A bad Display reports -1 like a bad instrumentID: the published code.
    if (!core::begin_call({
            core::instrument_check(instrumentID),
            {.value = Display, .min = 0, .max = 1, .code = -1},
        })) {
        return state.driver_status;
    }
    if (comm::send_command(instrumentID, ":DISP:ENAB %i\n", {Display}) != 0) {
        return state.driver_status;
    }
    return 0;
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_disp_contrast(int instrumentID,
                                                           double displayContrast) {
    if (!core::begin_call({core::instrument_check(instrumentID)}) ||
        core::check_real_arg(displayContrast, 0.0, 1.0, -2) != 0) {
        return state.driver_status;
    }
    if (comm::send_command(instrumentID, ":DISP:CONT %f", {displayContrast}) != 0) {
        return state.driver_status;
    }
    return 0;
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_system_output(int instrumentID, int pin3, int pin21) {
    if (!core::begin_call({
            core::instrument_check(instrumentID),
            {.value = pin3, .min = 0, .max = 1, .code = -2},
            {.value = pin21, .min = 0, .max = 1, .code = -3},
        })) {
        return state.driver_status;
    }
    // pin 21 drives TTLTRG0 and goes first; pin 3 drives TTLTRG1.
    if (comm::send_command(instrumentID, ":OUTP:TTLTRG0:LEVEL %i", {pin21}) != 0 ||
        comm::send_command(instrumentID, ":OUTP:TTLTRG1:LEVEL %i", {pin3}) != 0) {
        return state.driver_status;
    }
    return 0;
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_system_keyboard(int instrumentID, int keyboardState,
                                                             int keyboardAccess) {
    // The access level, the third parameter, is checked before the lock.
    if (!core::begin_call({
            core::instrument_check(instrumentID),
            {.value = keyboardAccess, .min = 0, .max = 2, .code = -2},
            {.value = keyboardState, .min = 0, .max = 1, .code = -3},
        })) {
        return state.driver_status;
    }
    if (comm::send_command(instrumentID, core::keyboard_access_commands[keyboardAccess]) != 0 ||
        comm::send_command(instrumentID, ":SYST:KLOC %i\n", {keyboardState}) != 0) {
        return state.driver_status;
    }
    return 0;
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_system_buzzer(int instrumentID, int buzzer) {
    if (!core::begin_call({
            core::instrument_check(instrumentID),
            {.value = buzzer, .min = 0, .max = 1, .code = -2},
        })) {
        return state.driver_status;
    }
    if (comm::send_command(instrumentID, ":SYSTEM:BEEPER %i", {buzzer}) != 0) {
        return state.driver_status;
    }
    return 0;
}
