// Comparator: the tolerance comparator (nominal, lower and upper limit) and
// the classification comparator (nominal and eight limits), their sorting
// counters and the resets of those counters.
#include "core/answer_parser.h"
#include "core/argument_checks.h"
#include "core/driver_state.h"
#include "core/exported_call.h"
#include "exchange/command_io.h"
#include "functions/single_command.h"
#include "instrument/status_queries.h"
#include "tovrin.h"

using namespace tovrin;
using core::state;

namespace {

// The caller's data array must have room for this many ints, since read_counters passes the count
// to the parser together with that array.
constexpr int kToleranceCounters = 4;
constexpr int kClassificationCounters = 10;
constexpr int kSortingOff = 0;

// Limit commands indexed by unit: 0 absolute values, 1 percent, where PCT
// follows the number directly.
constexpr const char* kLowerLimitCommands[2] = {":SORT:COMP:LLIMIT %f", ":SORT:COMP:LLIMIT %fPCT"};
constexpr const char* kUpperLimitCommands[2] = {":SORT:COMP:HLIMIT %f", ":SORT:COMP:HLIMIT %fPCT"};
// The limit number comes before the value, and the argument list must keep that order: limit 3
// goes out as LIMIT3, then its value.
constexpr const char* kClassLimitCommands[2] = {":SORT:BINN:LIMIT%d %f",
                                                ":SORT:BINN:LIMIT%d %fPCT"};

// The limits and nominal have no range; their codes follow unit's -4 in
// parameter order. They are checked only with sorting on, when they are sent.
constexpr int kLowerLimitCode = -5;
constexpr int kUpperLimitCode = -6;
constexpr int kToleranceNominalCode = -7;
constexpr int kClassLimitsCode = -5;  // any of the eight
constexpr int kClassNominalCode = -6;

// Both limit functions call this before they send. The 0 to 1 range of unit also guards the
// pattern tables, which have two entries and are later indexed by unit without another check.
int check_limit_args(int instrumentID, int comparatorState, int barDisplay, int unit) {
    // Every integer is checked, also those that sorting off would not send.
    return core::check_args({
        core::instrument_check(instrumentID),
        {.value = comparatorState, .min = 0, .max = 1, .code = -2},
        {.value = barDisplay, .min = 0, .max = 1, .code = -3},
        {.value = unit, .min = 0, .max = 1, .code = -4},
    });
}

// Tests only that the values are finite, not how they relate to each other. The order is that of
// the parameters: with lowerLimit and nominal both NaN the result is -5, not -7.
int check_tolerance_values(double lowerLimit, double upperLimit, double nominal) {
    return core::first_failure({
        core::check_finite_arg(lowerLimit, kLowerLimitCode),
        core::check_finite_arg(upperLimit, kUpperLimitCode),
        core::check_finite_arg(nominal, kToleranceNominalCode),
    });
}

// limit18 must hold tovrin_MAX_BINN_LIMIT values. The first one that is not finite ends the check
// with -5, whichever it is, so -6 for nominal means that all the limits passed.
int check_class_values(const double* limit18, double nominal) {
    for (int limit = 0; limit < tovrin_MAX_BINN_LIMIT; ++limit) {
        if (int code = core::check_finite_arg(limit18[limit], kClassLimitsCode); code != 0) {
            return code;
        }
    }
    return core::check_finite_arg(nominal, kClassNominalCode);
}

// The common body of the two counter queries. function is the exported caller's own name, handed
// down because __func__ in here would name this helper. data is untouched when the check or the
// query fails.
int read_counters(const char* function, int instrumentID, const char* query, int* data, int count) {
    return core::exported_call(function, instrumentID, [&] {
        if (int code = core::check_args({core::instrument_check(instrumentID)}); code != 0) {
            return code;
        }
        if (int code = exchange::query_command(instrumentID, query); code != 0) return code;
        // Must come before any further command, which would be formatted into the same
        // command_buffer and overwrite the answer.
        core::parse_int_list(state.command_buffer, data, count);
        return 0;
    });
}

}  // namespace

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_comp_reset(int instrumentID) {
    return functions::send_single_command(__func__, instrumentID, ":SORT:COMP:DATA:RESET");
}

// All argument checks end before the first send, so a refused argument changes nothing in the
// instrument. With comparatorState 1 and a NaN upperLimit the result is -6 and nothing is sent;
// with comparatorState 0 the same NaN is ignored and only the state goes out.
extern "C" TOVRIN_API int TOVRIN_CALL tovrin_comp_limit(int instrumentID, int comparatorState,
                                                        int barDisplay, double lowerLimit,
                                                        double upperLimit, double nominal,
                                                        int unit) {
    return core::exported_call(__func__, instrumentID, [&]() -> core::CallResult {
        if (int code = check_limit_args(instrumentID, comparatorState, barDisplay, unit);
            code != 0) {
            return code;
        }
        if (comparatorState != kSortingOff) {
            if (int code = check_tolerance_values(lowerLimit, upperLimit, nominal); code != 0) {
                return code;
            }
        }
        // The state is the one command both cases share, so it goes first. A failure further down
        // does not take it back.
        if (int code = exchange::send_command(instrumentID, ":SORT:STATE %i", {comparatorState});
            code != 0) {
            return code;
        }
        // Sorting off leaves limits, nominal and display menu as the instrument has them.
        if (comparatorState == kSortingOff) return 0;
        // The first code other than 0 stops the rest: if the lower limit fails, neither the upper
        // limit nor ACKN is sent. unit selects the pattern of both limits together, so they cannot
        // differ in unit; the nominal is sent without one.
        int code = exchange::CommandSequence(instrumentID)
                       .send(":DISP:MENU %i", {barDisplay})
                       .send(":SORT:COMP:NOM %f", {nominal})
                       .send(kLowerLimitCommands[unit], {lowerLimit})
                       .send(kUpperLimitCommands[unit], {upperLimit})
                       .send(":SORT:COMP:ACKN")
                       .code();
        // A failed send keeps its own code. The error query below is only for the case where every
        // command went out and the instrument may still have refused a value.
        if (code != 0) return code;
        // The instrument refuses bad limits only as an execution error.
        return instrument::check_execution_error(instrumentID);
    });
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_get_comp_data(int instrumentID, int* data) {
    return read_counters(__func__, instrumentID, ":SORT:COMP:DATA?", data, kToleranceCounters);
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_class_comp_reset(int instrumentID) {
    return functions::send_single_command(__func__, instrumentID, ":SORT:BINN:DATA:RESET");
}

// Runs in the same order as tovrin_comp_limit: integers, then values if sorting is on, then the
// state, then the rest. limit18[0] is limit 1.
extern "C" TOVRIN_API int TOVRIN_CALL tovrin_class_comp_limit(int instrumentID, int comparatorState,
                                                              int barDisplay, const double* limit18,
                                                              double nominal, int unit) {
    return core::exported_call(__func__, instrumentID, [&]() -> core::CallResult {
        if (int code = check_limit_args(instrumentID, comparatorState, barDisplay, unit);
            code != 0) {
            return code;
        }
        // With sorting off limit18 is not read.
        if (comparatorState != kSortingOff) {
            if (int code = check_class_values(limit18, nominal); code != 0) return code;
        }
        if (int code = exchange::send_command(instrumentID, ":SORT:STATE %i", {comparatorState});
            code != 0) {
            return code;
        }
        // Past this point sorting is on, so check_class_values has already passed every limit the
        // loop below sends.
        if (comparatorState == kSortingOff) return 0;
        // A named sequence instead of one chain, because the limits are added in a loop; it
        // carries the first failure from one statement to the next.
        exchange::CommandSequence commands(instrumentID);
        commands.send(":DISP:MENU %i", {barDisplay}).send(":SORT:BINN:NOM %f", {nominal});
        // The instrument counts limits from 1 and the array from 0, so limit 1 sends limit18[0]
        // and limit 8 sends limit18[7]. After a failure the loop runs on, but send does nothing
        // more.
        for (int limit = 1; limit <= tovrin_MAX_BINN_LIMIT; ++limit) {
            commands.send(kClassLimitCommands[unit], {limit, limit18[limit - 1]});
        }
        // ACKN follows the nominal and all limits, and is sent only if each of them was.
        if (int code = commands.send(":SORT:BINN:ACKN").code(); code != 0) return code;
        return instrument::check_execution_error(instrumentID);
    });
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_get_class_comp_data(int instrumentID, int* data) {
    return read_counters(__func__, instrumentID, ":SORT:BINN:DATA?", data, kClassificationCounters);
}
