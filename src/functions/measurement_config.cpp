// Configure Measurement: line frequency, aperture, averaging and pause; mode,
// range and resolution; current shape, level and load; grounding. The
// instrument holds the settings; nothing is kept here.
#include "exchange/command_io.h"
#include "core/argument_checks.h"
#include "core/command_tables.h"
#include "core/driver_state.h"
#include "tovrin.h"

using namespace tovrin;
using core::state;

namespace {

// load_and_ground_commands holds the load texts first, then the ground texts.
constexpr int kFirstGroundCommand = 2;

}  // namespace

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_config_meas_sequence(int instrumentID, int frequency,
                                                                  int time_base, int averaging,
                                                                  int measurementPause) {
    if (!core::begin_call({
            core::instrument_check(instrumentID),
            {.value = frequency, .min = 0, .max = 2, .code = -2},
            {.value = time_base, .min = 1, .max = 9, .code = -3},
            {.value = averaging, .min = 1, .max = 255, .code = -4},
            {.value = measurementPause, .min = 1, .max = 255, .code = -5},
        })) {
        return state.driver_status;
    }
    if (comm::send_command(instrumentID, core::line_frequency_commands[frequency]) != 0 ||
        comm::send_command(instrumentID, ":SENSE:RES:APER %i", {time_base}) != 0 ||
        comm::send_command(instrumentID, ":SENSE:RES:AVER %i", {averaging}) != 0 ||
        comm::send_command(instrumentID, ":SENSE:RES:PAUS %i", {measurementPause}) != 0) {
        return state.driver_status;
    }
    return 0;
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_config_meas_mode(int instrumentID, int measurementMode,
                                                              int range, int resolution) {
    if (!core::begin_call({
            core::instrument_check(instrumentID),
            {.value = measurementMode, .min = 0, .max = 1, .code = -2},
            {.value = range, .min = 0, .max = 9, .code = -3},
            {.value = resolution, .min = 0, .max = 2, .code = -4},
        })) {
        return state.driver_status;
    }
    if (comm::send_command(instrumentID, ":INIT:CONT %i", {measurementMode}) != 0 ||
        comm::send_command(instrumentID, core::range_commands[range]) != 0 ||
        comm::send_command(instrumentID, core::resolution_commands[resolution]) != 0) {
        return state.driver_status;
    }
    return 0;
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_config_meas_current(int instrumentID, int currentShape,
                                                                 int currentLevel, int loading) {
    if (!core::begin_call({
            core::instrument_check(instrumentID),
            {.value = currentShape, .min = 0, .max = 2, .code = -2},
            {.value = currentLevel, .min = 0, .max = 2, .code = -3},
            {.value = loading, .min = 0, .max = 1, .code = -4},
        })) {
        return state.driver_status;
    }
    // The current reference is switched off on every call, whatever the
    // arguments ask for.
    if (comm::send_command(instrumentID, core::current_shape_commands[currentShape]) != 0 ||
        comm::send_command(instrumentID, ":SOUR:CURR:REF:STAT OFF") != 0 ||
        comm::send_command(instrumentID, core::current_level_commands[currentLevel]) != 0 ||
        comm::send_command(instrumentID, core::load_and_ground_commands[loading]) != 0) {
        return state.driver_status;
    }
    return 0;
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_config_meas_grounding(int instrumentID,
                                                                   int measurementGround) {
    if (!core::begin_call({
            core::instrument_check(instrumentID),
            {.value = measurementGround, .min = 0, .max = 1, .code = -2},
        })) {
        return state.driver_status;
    }
    const char* command = core::load_and_ground_commands[kFirstGroundCommand + measurementGround];
    if (comm::send_command(instrumentID, command) != 0) return state.driver_status;
    return 0;
}
