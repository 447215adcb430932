// Correction: temperature coefficients, the correction switch with its
// temperature source, and the temperature in use.
#include "core/answer_parser.h"
#include "core/argument_checks.h"
#include "core/driver_state.h"
#include "core/exported_call.h"
#include "exchange/command_io.h"
#include "tovrin.h"

using namespace tovrin;
using core::state;

namespace {

// The instrument keeps the manual temperature in single precision: the upper
// bound is the float nearest to 999.99, so 999.99 itself is refused.
constexpr double kManualTemperatureMin = -70.0;
// The literal is the float 999.99F written out exactly as a double, about 0.00001 below 999.99.
// The assertion that follows stops the build if the digits and the float ever disagree, so change
// both together.
constexpr double kManualTemperatureMax = 999.989990234375;
static_assert(kManualTemperatureMax == static_cast<double>(999.99F));

constexpr int kManualTemperature = 0;  // correctionType 0; 1 is automatic

}  // namespace

// The coefficient number becomes part of the command word itself, not a parameter after it: number
// 3 with value 3930 fills the pattern as ":SENS:CORR:TCOM:TCO3 3930". The 1 to 10 check therefore
// decides which command words can be formed. The value has no check of its own and goes out as the
// caller gave it.
extern "C" TOVRIN_API int TOVRIN_CALL tovrin_corr_set_tk(int instrumentID, int number_ofCoeff,
                                                         int coeffValueppmk) {
    return core::exported_call(__func__, instrumentID, [&] {
        if (int code = core::check_args({
                core::instrument_check(instrumentID),
                {.value = number_ofCoeff, .min = 1, .max = 10, .code = -2},
            });
            code != 0) {
            return code;
        }
        return exchange::send_command(instrumentID, ":SENS:CORR:TCOM:TCO%i %i",
                                      {number_ofCoeff, coeffValueppmk});
    });
}

// Sends up to three commands in a fixed order: temperature source, manual temperature, correction
// switch. Each step returns at once on a nonzero code, so settings already sent stay in force
// while the later ones are not sent. The arguments 1, 0, 23.5 select manual, send 23.5 and then
// switch the correction on; 1, 1, 23.5 sends only the source and the switch.
extern "C" TOVRIN_API int TOVRIN_CALL tovrin_corr_state(int instrumentID, int correctionState,
                                                        int correctionType,
                                                        double manualTemperature) {
    return core::exported_call(__func__, instrumentID, [&] {
        if (int code = core::check_args({
                core::instrument_check(instrumentID),
                {.value = correctionState, .min = 0, .max = 1, .code = -2},
                {.value = correctionType, .min = 0, .max = 1, .code = -3},
            });
            code != 0) {
            return code;
        }
        // Goes out for correctionState 0 as well, so a call that switches the correction off still
        // changes the source.
        if (int code =
                exchange::send_command(instrumentID, ":SENS:CORR:TCOM:AUTO %i", {correctionType});
            code != 0) {
            return code;
        }
        // With the automatic source the manual temperature is neither checked nor sent, so a
        // caller may pass any number there.
        if (correctionType == kManualTemperature) {
            // Checked only once the source has gone out: a refused temperature
            // leaves the instrument on manual with the temperature it had.
            if (int code = core::check_real_arg(manualTemperature, kManualTemperatureMin,
                                                kManualTemperatureMax, -4);
                code != 0) {
                return code;
            }
            if (int code = exchange::send_command(instrumentID, ":SENS:CORR:TCOM:MAN %f",
                                                  {manualTemperature});
                code != 0) {
                return code;
            }
        }
        // The switch comes last, so a failed send or a refused temperature leaves the correction
        // on or off as it was.
        return exchange::send_command(instrumentID, ":SENS:CORR %i", {correctionState});
    });
}

// The caller's variable is written only after the query has succeeded; on any earlier return it
// keeps its old value.
extern "C" TOVRIN_API int TOVRIN_CALL tovrin_get_temp(int instrumentID,
                                                      double* currentTemperature) {
    return core::exported_call(__func__, instrumentID, [&] {
        if (int code = core::check_args({core::instrument_check(instrumentID)}); code != 0) {
            return code;
        }
        if (int code = exchange::query_command(instrumentID, ":SENS:CORR:TCOM:MAN?"); code != 0) {
            return code;
        }
        // The query leaves its answer in the shared command buffer, which is why no text is passed
        // between the two calls. No unit buffer is given here, so the caller gets the number
        // without its unit.
        core::parse_reading(state.command_buffer, *currentTemperature);  // "23.5CEL"
        return 0;
    });
}
