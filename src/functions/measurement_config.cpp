// Configure Measurement: line frequency, aperture, averaging and pause; mode,
// range and resolution; current shape, level and load; grounding. The
// instrument holds the settings; nothing is kept here.
#include "core/argument_checks.h"
#include "core/command_tables.h"
#include "core/exported_call.h"
#include "exchange/command_io.h"
#include "tovrin.h"

using namespace tovrin;

namespace {

// load_and_ground_commands holds the load texts first, then the ground texts.
constexpr int kFirstGroundCommand = 2;

}  // namespace

// The upper limits of time_base, averaging and measurementPause feed the worst case worked out for
// the wait bound in measurement_cycle.cpp: 9 line periods, 255 readings and a pause of 255 x 10
// ms. Raising one of them here means working out that bound again, or a long measurement could be
// stopped before it ends.
extern "C" TOVRIN_API int TOVRIN_CALL tovrin_config_meas_sequence(int instrumentID, int frequency,
                                                                  int time_base, int averaging,
                                                                  int measurementPause) {
    return core::exported_call(__func__, instrumentID, [&] {
        if (int code = core::check_args({
                core::instrument_check(instrumentID),
                {.value = frequency, .min = 0, .max = 2, .code = -2},
                {.value = time_base, .min = 1, .max = 9, .code = -3},
                {.value = averaging, .min = 1, .max = 255, .code = -4},
                {.value = measurementPause, .min = 1, .max = 255, .code = -5},
            });
            code != 0) {
            return code;
        }
        // The frequency is an index from 0 to 2 into a table of command texts, not a value in
        // hertz; the other three go out as numbers. The pause counts steps of 10 ms, so 50 asks
        // for 500 ms.
        return exchange::CommandSequence(instrumentID)
            .send(core::line_frequency_commands[frequency])
            .send(":SENSE:RES:APER %i", {time_base})
            .send(":SENSE:RES:AVER %i", {averaging})
            .send(":SENSE:RES:PAUS %i", {measurementPause})
            .code();
    });
}

// The mode is sent as a number, while range and resolution each pick a ready command text. Their
// limits, 0 to 9 and 0 to 2, must stay in step with the tables, because the argument is used as
// the index without further conversion.
extern "C" TOVRIN_API int TOVRIN_CALL tovrin_config_meas_mode(int instrumentID, int measurementMode,
                                                              int range, int resolution) {
    return core::exported_call(__func__, instrumentID, [&] {
        if (int code = core::check_args({
                core::instrument_check(instrumentID),
                {.value = measurementMode, .min = 0, .max = 1, .code = -2},
                {.value = range, .min = 0, .max = 9, .code = -3},
                {.value = resolution, .min = 0, .max = 2, .code = -4},
            });
            code != 0) {
            return code;
        }
        // A failure partway leaves the earlier settings in place: if the range command fails, the
        // new mode has already been sent and the resolution stays as it was.
        return exchange::CommandSequence(instrumentID)
            .send(":INIT:CONT %i", {measurementMode})
            .send(core::range_commands[range])
            .send(core::resolution_commands[resolution])
            .code();
    });
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_config_meas_current(int instrumentID, int currentShape,
                                                                 int currentLevel, int loading) {
    return core::exported_call(__func__, instrumentID, [&] {
        // The limit of 1 on loading does more than validate: the table it indexes goes on with the
        // ground texts, so a value of 2 would send a grounding command instead of a load command.
        if (int code = core::check_args({
                core::instrument_check(instrumentID),
                {.value = currentShape, .min = 0, .max = 2, .code = -2},
                {.value = currentLevel, .min = 0, .max = 2, .code = -3},
                {.value = loading, .min = 0, .max = 1, .code = -4},
            });
            code != 0) {
            return code;
        }
        // The current reference is switched off on every call, whatever the
        // arguments ask for.
        return exchange::CommandSequence(instrumentID)
            .send(core::current_shape_commands[currentShape])
            .send(":SOUR:CURR:REF:STAT OFF")
            .send(core::current_level_commands[currentLevel])
            .send(core::load_and_ground_commands[loading])
            .code();
    });
}

// Shares its command table with the load setting of tovrin_config_meas_current, so reordering or
// extending that table affects both functions.
extern "C" TOVRIN_API int TOVRIN_CALL tovrin_config_meas_grounding(int instrumentID,
                                                                   int measurementGround) {
    return core::exported_call(__func__, instrumentID, [&] {
        if (int code = core::check_args({
                core::instrument_check(instrumentID),
                {.value = measurementGround, .min = 0, .max = 1, .code = -2},
            });
            code != 0) {
            return code;
        }
        // The argument is shifted past the two load texts: 0 selects entry 2 and 1 selects entry
        // 3. The check above keeps the index within those two.
        const char* command =
            core::load_and_ground_commands[kFirstGroundCommand + measurementGround];
        return exchange::send_command(instrumentID, command);
    });
}
