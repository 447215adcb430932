// Display switch and contrast; System: the two TTL outputs, keyboard access
// and lock, the beeper, and the meter's error queue.
#include "core/argument_checks.h"
#include "core/command_tables.h"
#include "core/exported_call.h"
#include "core/failure_detail.h"
#include "exchange/command_io.h"
#include "instrument/status_queries.h"
#include "tovrin.h"

using namespace tovrin;

// Sends the switch as 0 or 1. A failed check returns its code before anything goes out.
extern "C" TOVRIN_API int TOVRIN_CALL tovrin_disp_enable(int instrumentID, int Display) {
    return core::exported_call(__func__, instrumentID, [&] {
        // A bad Display reports -1 like a bad instrumentID: the published code.
        if (int code = core::check_args({
                core::instrument_check(instrumentID),
                {.value = Display, .min = 0, .max = 1, .code = -1},
            });
            code != 0) {
            return code;
        }
        return exchange::send_command(instrumentID, ":DISP:ENAB %i\n", {Display});
    });
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_disp_contrast(int instrumentID,
                                                           double displayContrast) {
    return core::exported_call(__func__, instrumentID, [&] {
        if (int code = core::check_args({core::instrument_check(instrumentID)}); code != 0) {
            return code;
        }
        if (int code = core::check_real_arg(displayContrast, 0.0, 1.0, -2); code != 0) {
            return code;
        }
        return exchange::send_command(instrumentID, ":DISP:CONT %f", {displayContrast});
    });
}

// Sets both outputs on every call, so a caller who wants to change one must pass the present level
// of the other as well. The codes follow the parameters, while the commands go out the other way
// round: pin3 = 1 with pin21 = 0 sends ":OUTP:TTLTRG0:LEVEL 0", then ":OUTP:TTLTRG1:LEVEL 1".
extern "C" TOVRIN_API int TOVRIN_CALL tovrin_system_output(int instrumentID, int pin3, int pin21) {
    return core::exported_call(__func__, instrumentID, [&] {
        if (int code = core::check_args({
                core::instrument_check(instrumentID),
                {.value = pin3, .min = 0, .max = 1, .code = -2},
                {.value = pin21, .min = 0, .max = 1, .code = -3},
            });
            code != 0) {
            return code;
        }
        // pin 21 drives TTLTRG0 and goes first; pin 3 drives TTLTRG1.
        return exchange::CommandSequence(instrumentID)
            .send(":OUTP:TTLTRG0:LEVEL %i", {pin21})
            .send(":OUTP:TTLTRG1:LEVEL %i", {pin3})
            .code();
    });
}

// The codes follow the order of the checks, not of the parameters: keyboardAccess returns -2 and
// keyboardState -3.
extern "C" TOVRIN_API int TOVRIN_CALL tovrin_system_keyboard(int instrumentID, int keyboardState,
                                                             int keyboardAccess) {
    return core::exported_call(__func__, instrumentID, [&] {
        // The access level, the third parameter, is checked before the lock.
        if (int code = core::check_args({
                core::instrument_check(instrumentID),
                {.value = keyboardAccess, .min = 0, .max = 2, .code = -2},
                {.value = keyboardState, .min = 0, .max = 1, .code = -3},
            });
            code != 0) {
            return code;
        }
        // The access level picks its command by index, so the check for 0 to 2 has to come first
        // and must change along with the table. The lock state goes out last, as a number.
        return exchange::CommandSequence(instrumentID)
            .send(core::keyboard_access_commands[keyboardAccess])
            .send(":SYST:KLOC %i\n", {keyboardState})
            .code();
    });
}

// Takes 0 or 1 and passes it on as given; another value returns -2 with the beeper left as it was.
extern "C" TOVRIN_API int TOVRIN_CALL tovrin_system_buzzer(int instrumentID, int buzzer) {
    return core::exported_call(__func__, instrumentID, [&] {
        if (int code = core::check_args({
                core::instrument_check(instrumentID),
                {.value = buzzer, .min = 0, .max = 1, .code = -2},
            });
            code != 0) {
            return code;
        }
        return exchange::send_command(instrumentID, ":SYSTEM:BEEPER %i", {buzzer});
    });
}

// The first error of the meter's queue, the queue drained.
extern "C" TOVRIN_API int TOVRIN_CALL tovrin_system_error(int instrumentID) {
    // The return type is spelled out because the lambda returns an int on a failed check and a
    // CallResult at the end, which could not be deduced to one type.
    return core::exported_call(__func__, instrumentID, [&]() -> core::CallResult {
        if (int code = core::check_args({core::instrument_check(instrumentID)}); code != 0) {
            return code;
        }
        core::CallResult drained = instrument::drain_error_queue(instrumentID);
        // The queue's error is this call's answer, not its failure.
        if (drained.status() == 0) core::forget_cause();
        // Returned whole, not as its status alone: the status can be 0 while the result still
        // reports an error from the queue. With a status other than 0 the call itself failed, and
        // the recorded cause is kept to explain it.
        return drained;
    });
}
