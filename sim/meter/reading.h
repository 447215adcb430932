// One reading on its way from the conversion to :FETCH?. The measurement
// fills it in; every module's reading hook may then change it in turn.
#pragma once

#include <string>

namespace tovrin::sim {

struct Reading {
    double time = 0.0;                 // simulated seconds at the end of the conversion
    double resistance_ohm = 0.0;       // the measured resistance (corrected, once corrected)
    double temperature_celsius = 0.0;  // the test object's temperature at that time
    int range_index = 0;               // the range it was measured in
    double value = 0.0;                // what :FETCH? answers: the resistance or a quantity
    std::string unit = "OHM";          // value's unit text, run directly after the number
    int decimals = 5;                  // digits after the point in the answer
    // A hook that rejects the reading queues its error and clears this: no
    // reading is produced and no end of conversion is reported.
    bool valid = true;
};

}  // namespace tovrin::sim
