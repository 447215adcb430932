#include "core/command_tables.h"

namespace tovrin::core {

const char* const line_frequency_commands[3] = {
    ":SENSE:LFR 16.7",
    ":SENSE:LFR 50",
    ":SENSE:LFR 60",
};

// The instrument names each range by half its full scale, and reads the unit
// prefix M as milli: "1MOHM" is the 2 milli-ohm range.
const char* const range_commands[10] = {
    ":SENSE:RES:RANG:AUTO ON", ":SENSE:RES:RANG 100UOHM", ":SENSE:RES:RANG 1MOHM",
    ":SENSE:RES:RANG 10MOHM",  ":SENSE:RES:RANG 100MOHM", ":SENSE:RES:RANG 1OHM",
    ":SENSE:RES:RANG 10OHM",   ":SENSE:RES:RANG 100OHM",  ":SENSE:RES:RANG 1KOHM",
    ":SENSE:RES:RANG 10KOHM",
};

const char* const resolution_commands[3] = {
    ":SENSE:RES:RES MIN",
    ":SENSE:RES:RES DEF",
    ":SENSE:RES:RES MAX",
};

const char* const current_shape_commands[3] = {
    ":SOUR:FUNC SQU",
    ":SOUR:FUNC PULSE",
    ":SOUR:FUNC CONS",
};

const char* const current_level_commands[3] = {
    ":SOUR:CURR MIN",
    ":SOUR:CURR DEF",
    ":SOUR:CURR MAX",
};

const char* const load_and_ground_commands[4] = {
    ":SENS:RES:LOAD REAL",
    ":SENS:RES:LOAD COMP",
    ":INPUT:LOW GROUND",
    ":INPUT:LOW FLOAT",
};

const char* const keyboard_access_commands[3] = {
    ":SYST:KEYB:ACC FULL",
    ":SYST:KEYB:ACC RANG",
    ":SYST:KEYB:ACC MEAS",
};

}  // namespace tovrin::core
