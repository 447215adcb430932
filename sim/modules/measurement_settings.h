// The measurement settings of the meter, their tables and the measurement
// time they give.
#pragma once

#include <cstddef>

namespace tovrin::sim {

inline constexpr int kRangeCount = 9;
// The value that selects each range (":SENS:RES:RANG 1MOHM"); the range's
// full scale is twice that: 200 micro-ohm .. 20 kilo-ohm.
inline constexpr double kRangeValues[kRangeCount] = {1e-4, 1e-3, 1e-2, 1e-1, 1e0,
                                                     1e1,  1e2,  1e3,  1e4};
inline constexpr int kLargestRange = kRangeCount - 1;

double full_scale_of(int range_index);
// The smallest range whose full scale holds |ohm|, or -1 beyond the largest.
int range_holding(double ohm);

struct LineFrequency {
    double hertz;
    const char* text;  // as LFR? answers it
};
inline constexpr LineFrequency kLineFrequencies[] = {
    {.hertz = 16.7, .text = "16.7"}, {.hertz = 50.0, .text = "50"}, {.hertz = 60.0, .text = "60"}};
// The index of the line frequency within 0.05 Hz of hertz, or -1.
int line_frequency_index(double hertz);

// Resolution and current level take the same three levels.
inline constexpr const char* kLevelChoices[] = {"MINimum", "DEFault", "MAXimum"};
// Digits after the point in a reading, per resolution level.
inline constexpr int kResolutionDecimals[] = {4, 5, 6};
// Unipolar, bipolar (one conversion per polarity), constant.
inline constexpr const char* kCurrentShapes[] = {"SQUare", "PULSe", "CONStant"};
inline constexpr int kConversionsPerShape[] = {1, 2, 1};
inline constexpr const char* kLoadTypes[] = {"REAL", "COMPlex"};
inline constexpr const char* kInputLowModes[] = {"GROund", "FLOat"};

// The pause setting counts in steps of 10 ms.
inline constexpr double kPauseStepSeconds = 0.01;

// Power-on and *RST values in the initialisers. Choices are indexes into
// the tables above.
struct MeasurementSettings {
    bool auto_range = true;
    int range_index = kLargestRange;  // the fixed range, or the one auto range picked last
    int resolution = 1;               // DEF
    int line_frequency = 1;           // 50 Hz
    int aperture = 1;                 // line periods per conversion, 1..9
    int averaging = 1;                // conversions averaged per reading, 1..255
    int pause = 1;                    // pause before each reading, 1..255 steps of 10 ms
    int current_shape = 0;            // SQU
    int current_level = 1;            // DEF
    bool current_reference = false;
    int load = 0;       // REAL
    int input_low = 0;  // GRO
    bool continuous = false;
};

// Seconds from the start of a measurement to its reading:
//   pause * 10 ms + averaging * conversions(shape) * aperture / line frequency
// 30 ms with the defaults.
double measurement_time(const MeasurementSettings& settings);

}  // namespace tovrin::sim
