// Calculated display modes: while a calculation is on (:CALC:STATE), every
// reading's value and unit become the calculated quantity that :FETCH?
// answers, worked out from the (corrected) resistance R and the data
// loaded with :TRACE:DATA <name>,<value>. The table of calculations, with
// their formulas and unit texts, is in display_module.cpp; a calculation
// that would divide by zero queues -222 and gives no reading.
#pragma once

#include <array>

#include "meter/meter_module.h"
#include "meter/reading.h"

namespace tovrin::sim {

// The data a calculation takes, in the order of kTraceNames.
enum class TraceName {
    kLength0,  // length for resistance per length, metres (modes M, KM) or feet (10FT, KFT)
    kNominal,  // nominal resistance for DELTA%, ohm
    kLength1,  // length for RHO1, GAMMA1, metres
    kArea,     // cross-section for RHO1, GAMMA1, mm2
    kMass,     // mass for RHO2, GAMMA2, grams
    kLength2,  // length of the weighed piece for RHO2, GAMMA2, metres
    kLength3,  // length measured for RHO2, GAMMA2, metres
    kDensity,  // density for RHO2, GAMMA2, g/cm3
};
inline constexpr int kTraceNameCount = 8;
using TraceData = std::array<double, kTraceNameCount>;

struct DisplaySettings {
    bool calculating = false;
    int calculation = 0;  // index into the table of calculations: R/LENGTH0[M] at *RST
    // Every datum 1 at *RST, so that no calculation starts as a division by zero.
    TraceData data = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
};

class DisplayModule final : public MeterModule {
public:
    void register_commands(CommandTree& tree) override;
    void reset(Meter& meter) override;
    void process_reading(Meter& meter, Reading& reading) override;

    const DisplaySettings& settings() const { return settings_; }

private:
    DisplaySettings settings_;
};

}  // namespace tovrin::sim
