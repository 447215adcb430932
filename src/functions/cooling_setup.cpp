// Cooling curve set-up: the function switch, memory clear and delay, the cold
// resistance and the two temperatures (each measured or entered), and the
// start and stop of the recording. Several texts are irregular (a line feed
// of their own, no leading colon); the instrument gets them as they are.
#include "exchange/command_io.h"
#include "core/answer_parser.h"
#include "core/argument_checks.h"
#include "core/driver_state.h"
#include "functions/single_command.h"
#include "tovrin.h"

using namespace tovrin;
using core::state;

namespace {

constexpr int kClearMemory = 1;
constexpr int kMeasureTemperature = 1;  // 0 enters the manual value

// The measure-or-enter pair of one temperature, and the check code of the
// entered value: one past the measure switch's code (-2 for temperature 1,
// -3 for temperature 2).
struct TemperatureCommands {
    const char* measure;
    const char* enter;
    int manual_code;
};

constexpr TemperatureCommands kTemperature1{
    .measure = "CCUR:BTEM:INIT", .enter = ":CCUR:BTEM %f", .manual_code = -3};
constexpr TemperatureCommands kTemperature2{
    .measure = "CCUR:ETEM:INIT", .enter = ":CCUR:ETEM %f", .manual_code = -4};

// Reals without a range: any finite value goes out as passed.
constexpr int kDelayCode = -3;
constexpr int kColdResistanceCode = -2;

// The entered temperature is checked only when it is sent.
bool check_manual_temperature(const TemperatureCommands& commands, int measure, double manualCel) {
    return measure == kMeasureTemperature ||
           core::check_finite_arg(manualCel, commands.manual_code) == 0;
}

int set_temperature(int instrumentID, const TemperatureCommands& commands, int measure,
                    double manualCel) {
    int status = measure == kMeasureTemperature
                     ? comm::send_command(instrumentID, commands.measure)
                     : comm::send_command(instrumentID, commands.enter, {manualCel});
    return status != 0 ? state.driver_status : 0;
}

int read_temperature(int instrumentID, const char* query, double* valueCel) {
    if (!core::begin_call({core::instrument_check(instrumentID)})) return state.driver_status;
    if (comm::query_command(instrumentID, query) != 0) return state.driver_status;
    core::parse_reading(state.command_buffer, *valueCel);  // "<value>CEL"
    return 0;
}

}  // namespace

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_cool_state(int instrumentID, int coolingCurveState) {
    if (!core::begin_call({
            core::instrument_check(instrumentID),
            {.value = coolingCurveState, .min = 0, .max = 1, .code = -2},
        })) {
        return state.driver_status;
    }
    if (comm::send_command(instrumentID, ":CCUR:STATE %i", {coolingCurveState}) != 0) {
        return state.driver_status;
    }
    return 0;
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_cool_meas_init(int instrumentID,
                                                            int coolingMemoryClear,
                                                            double delaysec) {
    if (!core::begin_call({
            core::instrument_check(instrumentID),
            {.value = coolingMemoryClear, .min = 0, .max = 1, .code = -2},
        }) ||
        core::check_finite_arg(delaysec, kDelayCode) != 0) {
        return state.driver_status;
    }
    if (coolingMemoryClear == kClearMemory && comm::send_command(instrumentID, ":CCUR:CLE") != 0) {
        return state.driver_status;
    }
    if (comm::send_command(instrumentID, ":CCUR:DEL %f", {delaysec}) != 0) {
        return state.driver_status;
    }
    return 0;
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_cool_man_Rk(int instrumentID, double manualRcoolOhm) {
    if (!core::begin_call({core::instrument_check(instrumentID)}) ||
        core::check_finite_arg(manualRcoolOhm, kColdResistanceCode) != 0) {
        return state.driver_status;
    }
    if (comm::send_command(instrumentID, ":CCUR:CRES %f", {manualRcoolOhm}) != 0) {
        return state.driver_status;
    }
    return 0;
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_cool_meas_Rk_start(int instrumentID) {
    return functions::send_single_command(instrumentID, ":CCUR:CRES:INIT\n");
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_cool_read_RK(int instrumentID, double* value,
                                                          char* unit) {
    if (!core::begin_call({core::instrument_check(instrumentID)})) return state.driver_status;
    if (comm::query_command(instrumentID, "CCUR:CRES?") != 0) return state.driver_status;
    core::parse_reading(state.command_buffer, *value, unit, tovrin_MAX_CMD);
    return 0;
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_cool_meas_Rk_stop(int instrumentID) {
    return functions::send_single_command(instrumentID, ":CCUR:CRES:ABOR\n");
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_cool_meas_t1(int instrumentID, int measureT1,
                                                          double manualT1Cel) {
    if (!core::begin_call({
            core::instrument_check(instrumentID),
            {.value = measureT1, .min = 0, .max = 1, .code = -2},
        }) ||
        !check_manual_temperature(kTemperature1, measureT1, manualT1Cel)) {
        return state.driver_status;
    }
    return set_temperature(instrumentID, kTemperature1, measureT1, manualT1Cel);
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_cool_read_t1(int instrumentID, double* valueCel) {
    return read_temperature(instrumentID, "CCUR:BTEM?", valueCel);
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_cool_meas_t2(int instrumentID, int measureT2,
                                                          double manualT2Cel) {
    // -3, not -2: the published code of this check.
    if (!core::begin_call({
            core::instrument_check(instrumentID),
            {.value = measureT2, .min = 0, .max = 1, .code = -3},
        }) ||
        !check_manual_temperature(kTemperature2, measureT2, manualT2Cel)) {
        return state.driver_status;
    }
    return set_temperature(instrumentID, kTemperature2, measureT2, manualT2Cel);
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_cool_read_t2(int instrumentID, double* valueCel) {
    return read_temperature(instrumentID, "CCUR:ETEM?", valueCel);
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_cool_removal_load(int instrumentID) {
    return functions::send_single_command(instrumentID, ":CCUR:CHAR OFF");
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_cool_meas_start(int instrumentID) {
    return functions::send_single_command(instrumentID, ":CCUR:INIT");
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_cool_meas_stop(int instrumentID) {
    return functions::send_single_command(instrumentID, ":CCUR:ABOR\n");
}
