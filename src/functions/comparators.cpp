// Comparator: the tolerance comparator (nominal, lower and upper limit) and
// the classification comparator (nominal and eight limits), their sorting
// counters and the resets of those counters.
#include "exchange/command_io.h"
#include "core/answer_parser.h"
#include "core/argument_checks.h"
#include "core/driver_state.h"
#include "functions/single_command.h"
#include "instrument/status_queries.h"
#include "tovrin.h"

using namespace tovrin;
using core::state;

namespace {

constexpr int kToleranceCounters = 4;
constexpr int kClassificationCounters = 10;
constexpr int kSortingOff = 0;

// Limit commands indexed by unit: 0 absolute values, 1 percent, where PCT
// follows the number directly.
constexpr const char* kLowerLimitCommands[2] = {":SORT:COMP:LLIMIT %f", ":SORT:COMP:LLIMIT %fPCT"};
constexpr const char* kUpperLimitCommands[2] = {":SORT:COMP:HLIMIT %f", ":SORT:COMP:HLIMIT %fPCT"};
constexpr const char* kClassLimitCommands[2] = {":SORT:BINN:LIMIT%d %f",
                                                ":SORT:BINN:LIMIT%d %fPCT"};

// The limits and nominal have no range; their codes follow unit's -4 in
// parameter order. They are checked only with sorting on, when they are sent.
constexpr int kLowerLimitCode = -5;
constexpr int kUpperLimitCode = -6;
constexpr int kToleranceNominalCode = -7;
constexpr int kClassLimitsCode = -5;  // any of the eight
constexpr int kClassNominalCode = -6;

bool begin_limit_call(int instrumentID, int comparatorState, int barDisplay, int unit) {
    // Every integer is checked, also those that sorting off would not send.
    return core::begin_call({
        core::instrument_check(instrumentID),
        {.value = comparatorState, .min = 0, .max = 1, .code = -2},
        {.value = barDisplay, .min = 0, .max = 1, .code = -3},
        {.value = unit, .min = 0, .max = 1, .code = -4},
    });
}

bool check_tolerance_values(double lowerLimit, double upperLimit, double nominal) {
    return core::check_finite_arg(lowerLimit, kLowerLimitCode) == 0 &&
           core::check_finite_arg(upperLimit, kUpperLimitCode) == 0 &&
           core::check_finite_arg(nominal, kToleranceNominalCode) == 0;
}

bool check_class_values(const double* limit18, double nominal) {
    for (int limit = 0; limit < tovrin_MAX_BINN_LIMIT; ++limit) {
        if (core::check_finite_arg(limit18[limit], kClassLimitsCode) != 0) return false;
    }
    return core::check_finite_arg(nominal, kClassNominalCode) == 0;
}

int read_counters(int instrumentID, const char* query, int* data, int count) {
    if (!core::begin_call({core::instrument_check(instrumentID)})) return state.driver_status;
    if (comm::query_command(instrumentID, query) != 0) return state.driver_status;
    core::parse_int_list(state.command_buffer, data, count);
    return 0;
}

}  // namespace

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_comp_reset(int instrumentID) {
    return functions::send_single_command(instrumentID, ":SORT:COMP:DATA:RESET");
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_comp_limit(int instrumentID, int comparatorState,
                                                        int barDisplay, double lowerLimit,
                                                        double upperLimit, double nominal,
                                                        int unit) {
    if (!begin_limit_call(instrumentID, comparatorState, barDisplay, unit) ||
        (comparatorState != kSortingOff &&
         !check_tolerance_values(lowerLimit, upperLimit, nominal))) {
        return state.driver_status;
    }
    if (comm::send_command(instrumentID, ":SORT:STATE %i", {comparatorState}) != 0) {
        return state.driver_status;
    }
    // Sorting off leaves limits, nominal and display menu as the instrument has them.
    if (comparatorState == kSortingOff) return 0;
    if (comm::send_command(instrumentID, ":DISP:MENU %i", {barDisplay}) != 0 ||
        comm::send_command(instrumentID, ":SORT:COMP:NOM %f", {nominal}) != 0 ||
        comm::send_command(instrumentID, kLowerLimitCommands[unit], {lowerLimit}) != 0 ||
        comm::send_command(instrumentID, kUpperLimitCommands[unit], {upperLimit}) != 0 ||
        comm::send_command(instrumentID, ":SORT:COMP:ACKN") != 0) {
        return state.driver_status;
    }
    // The instrument refuses bad limits only as an execution error.
    return instrument::check_execution_error(instrumentID);
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_get_comp_data(int instrumentID, int* data) {
    return read_counters(instrumentID, ":SORT:COMP:DATA?", data, kToleranceCounters);
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_class_comp_reset(int instrumentID) {
    return functions::send_single_command(instrumentID, ":SORT:BINN:DATA:RESET");
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_class_comp_limit(int instrumentID, int comparatorState,
                                                              int barDisplay, const double* limit18,
                                                              double nominal, int unit) {
    // With sorting off limit18 is not read.
    if (!begin_limit_call(instrumentID, comparatorState, barDisplay, unit) ||
        (comparatorState != kSortingOff && !check_class_values(limit18, nominal))) {
        return state.driver_status;
    }
    if (comm::send_command(instrumentID, ":SORT:STATE %i", {comparatorState}) != 0) {
        return state.driver_status;
    }
    if (comparatorState == kSortingOff) return 0;
    if (comm::send_command(instrumentID, ":DISP:MENU %i", {barDisplay}) != 0 ||
        comm::send_command(instrumentID, ":SORT:BINN:NOM %f", {nominal}) != 0) {
        return state.driver_status;
    }
    for (int limit = 1; limit <= tovrin_MAX_BINN_LIMIT; ++limit) {
        if (comm::send_command(instrumentID, kClassLimitCommands[unit],
                               {limit, limit18[limit - 1]}) != 0) {
            return state.driver_status;
        }
    }
    if (comm::send_command(instrumentID, ":SORT:BINN:ACKN") != 0) return state.driver_status;
    return instrument::check_execution_error(instrumentID);
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_get_class_comp_data(int instrumentID, int* data) {
    return read_counters(instrumentID, ":SORT:BINN:DATA?", data, kClassificationCounters);
}
