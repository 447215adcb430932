// Cooling curve set-up: the function switch, memory clear and delay, the cold
// resistance and the two temperatures (each measured or entered), and the
// start and stop of the recording. Several texts are irregular (a line feed
// of their own, no leading colon); the instrument gets them as they are.
#include "core/answer_parser.h"
#include "core/argument_checks.h"
#include "core/driver_state.h"
#include "core/exported_call.h"
#include "exchange/command_io.h"
#include "functions/single_command.h"
#include "tovrin.h"

using namespace tovrin;
using core::state;

namespace {

constexpr int kClearMemory = 1;
constexpr int kMeasureTemperature = 1;  // 0 enters the manual value

// The measure-or-enter pair of one temperature, the check code of its
// measure switch and that of the entered value, one past the switch's.
struct TemperatureCommands {
    // Sent without an argument, while enter is a pattern that takes the temperature as its one
    // real.
    const char* measure;
    const char* enter;
    int measure_code;
    int manual_code;
};

constexpr TemperatureCommands kTemperature1{
    .measure = "CCUR:BTEM:INIT", .enter = ":CCUR:BTEM %f", .measure_code = -2, .manual_code = -3};
// -3, not -2: the published code of this check.
constexpr TemperatureCommands kTemperature2{
    .measure = "CCUR:ETEM:INIT", .enter = ":CCUR:ETEM %f", .measure_code = -3, .manual_code = -4};

// Reals without a range: any finite value goes out as passed.
constexpr int kDelayCode = -3;
constexpr int kColdResistanceCode = -2;

// The entered temperature is checked only when it is sent.
int check_manual_temperature(const TemperatureCommands& commands, int measure, double manualCel) {
    // A measured temperature makes manualCel meaningless, so even NaN is accepted here. The switch
    // must already be known to be 0 or 1, because any value but 1 is treated as manual entry.
    if (measure == kMeasureTemperature) return 0;
    return core::check_finite_arg(manualCel, commands.manual_code);
}

// Expects both checks to have passed. It returns once the command is sent, without fetching a
// result; the temperature is read by a separate call through read_temperature.
int set_temperature(int instrumentID, const TemperatureCommands& commands, int measure,
                    double manualCel) {
    return measure == kMeasureTemperature
               ? exchange::send_command(instrumentID, commands.measure)
               : exchange::send_command(instrumentID, commands.enter, {manualCel});
}

// The two measure-or-enter functions: instrumentID, the switch, then the
// entered temperature when it is sent.
int temperature_call(const char* function, int instrumentID, const TemperatureCommands& commands,
                     int measure, double manualCel) {
    return core::exported_call(function, instrumentID, [&] {
        // The switch is checked before the entered value because that check depends on it. For
        // temperature 1, a switch of 2 with a NaN value gives -2, not -3.
        if (int code = core::check_args({
                core::instrument_check(instrumentID),
                {.value = measure, .min = 0, .max = 1, .code = commands.measure_code},
            });
            code != 0) {
            return code;
        }
        if (int code = check_manual_temperature(commands, measure, manualCel); code != 0) {
            return code;
        }
        return set_temperature(instrumentID, commands, measure, manualCel);
    });
}

// The common body of the two temperature queries; function is the exported caller's name, for
// exported_call. valueCel is written only after the query succeeded.
int read_temperature(const char* function, int instrumentID, const char* query, double* valueCel) {
    return core::exported_call(function, instrumentID, [&] {
        if (int code = core::check_args({core::instrument_check(instrumentID)}); code != 0) {
            return code;
        }
        if (int code = exchange::query_command(instrumentID, query); code != 0) return code;
        // Only the number is taken, as the caller's parameter is already in Celsius. As with the
        // curve records, a number that does not parse becomes NaN, and the call still returns 0.
        // It has to be read before another command reuses command_buffer.
        core::parse_reading(state.command_buffer, *valueCel);  // "<value>CEL"
        return 0;
    });
}

}  // namespace

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_cool_state(int instrumentID, int coolingCurveState) {
    return core::exported_call(__func__, instrumentID, [&] {
        if (int code = core::check_args({
                core::instrument_check(instrumentID),
                {.value = coolingCurveState, .min = 0, .max = 1, .code = -2},
            });
            code != 0) {
            return code;
        }
        return exchange::send_command(instrumentID, ":CCUR:STATE %i", {coolingCurveState});
    });
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_cool_meas_init(int instrumentID,
                                                            int coolingMemoryClear,
                                                            double delaysec) {
    return core::exported_call(__func__, instrumentID, [&] {
        if (int code = core::check_args({
                core::instrument_check(instrumentID),
                {.value = coolingMemoryClear, .min = 0, .max = 1, .code = -2},
            });
            code != 0) {
            return code;
        }
        // Checked before the sequence starts, so a delay that is not finite gives -3 without the
        // memory having been cleared.
        if (int code = core::check_finite_arg(delaysec, kDelayCode); code != 0) return code;
        exchange::CommandSequence commands(instrumentID);
        if (coolingMemoryClear == kClearMemory) commands.send(":CCUR:CLE");
        // With coolingMemoryClear 0 the sequence is still empty and its code 0, so the delay is
        // the only command. With 1 the clear goes first; if it fails, the delay is not sent and
        // the clear's code is returned.
        return commands.send(":CCUR:DEL %f", {delaysec}).code();
    });
}

// Enters the cold resistance by hand, in place of the measurement that tovrin_cool_meas_Rk_start
// begins.
extern "C" TOVRIN_API int TOVRIN_CALL tovrin_cool_man_Rk(int instrumentID, double manualRcoolOhm) {
    return core::exported_call(__func__, instrumentID, [&] {
        if (int code = core::check_args({core::instrument_check(instrumentID)}); code != 0) {
            return code;
        }
        if (int code = core::check_finite_arg(manualRcoolOhm, kColdResistanceCode); code != 0) {
            return code;
        }
        return exchange::send_command(instrumentID, ":CCUR:CRES %f", {manualRcoolOhm});
    });
}

// The line feed in the text comes on top of the one prepare_message appends, so the finished
// message ends in two. The same holds for the two stop commands below that carry their own.
extern "C" TOVRIN_API int TOVRIN_CALL tovrin_cool_meas_Rk_start(int instrumentID) {
    return functions::send_single_command(__func__, instrumentID, ":CCUR:CRES:INIT\n");
}

// Queries the cold resistance under CRES, the name that both the manual entry and the measurement
// use. value and unit stay as they were if the check or the query fails.
extern "C" TOVRIN_API int TOVRIN_CALL tovrin_cool_read_RK(int instrumentID, double* value,
                                                          char* unit) {
    return core::exported_call(__func__, instrumentID, [&] {
        if (int code = core::check_args({core::instrument_check(instrumentID)}); code != 0) {
            return code;
        }
        if (int code = exchange::query_command(instrumentID, "CCUR:CRES?"); code != 0) return code;
        // The size passed for unit is tovrin_MAX_CMD, so the caller's buffer must have at least
        // that many bytes, however short the unit is.
        core::parse_reading(state.command_buffer, *value, unit, tovrin_MAX_CMD);
        return 0;
    });
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_cool_meas_Rk_stop(int instrumentID) {
    return functions::send_single_command(__func__, instrumentID, ":CCUR:CRES:ABOR\n");
}

// With measureT1 0 and manualT1Cel 23.5, the value goes out under :CCUR:BTEM; with measureT1 1,
// CCUR:BTEM:INIT is sent and 23.5 is ignored.
extern "C" TOVRIN_API int TOVRIN_CALL tovrin_cool_meas_t1(int instrumentID, int measureT1,
                                                          double manualT1Cel) {
    return temperature_call(__func__, instrumentID, kTemperature1, measureT1, manualT1Cel);
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_cool_read_t1(int instrumentID, double* valueCel) {
    return read_temperature(__func__, instrumentID, "CCUR:BTEM?", valueCel);
}

// Works as tovrin_cool_meas_t1 does, but its codes lie one lower: measureT2 outside 0 to 1 gives
// -3, and an entered value that is not finite gives -4.
extern "C" TOVRIN_API int TOVRIN_CALL tovrin_cool_meas_t2(int instrumentID, int measureT2,
                                                          double manualT2Cel) {
    return temperature_call(__func__, instrumentID, kTemperature2, measureT2, manualT2Cel);
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_cool_read_t2(int instrumentID, double* valueCel) {
    return read_temperature(__func__, instrumentID, "CCUR:ETEM?", valueCel);
}

// Does not start the recording, which has its own command in tovrin_cool_meas_start.
extern "C" TOVRIN_API int TOVRIN_CALL tovrin_cool_removal_load(int instrumentID) {
    return functions::send_single_command(__func__, instrumentID, ":CCUR:CHAR OFF");
}

// Passes on the start command alone. The delay, cold resistance and temperatures are not
// parameters here; they are set by the separate calls above.
extern "C" TOVRIN_API int TOVRIN_CALL tovrin_cool_meas_start(int instrumentID) {
    return functions::send_single_command(__func__, instrumentID, ":CCUR:INIT");
}

// Ends the recording without fetching records, which are read by a query of their own, CCUR:DATA?.
extern "C" TOVRIN_API int TOVRIN_CALL tovrin_cool_meas_stop(int instrumentID) {
    return functions::send_single_command(__func__, instrumentID, ":CCUR:ABOR\n");
}
