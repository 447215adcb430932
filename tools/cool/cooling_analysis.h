// What a cooling curve says: the driver's fit of the cooling law,
// extrapolated to the switch-off (tovrin_cool_fit), and the winding's
// temperature by the resistance method (tovrin_cool_temperature_rise).
#pragma once

#include <cmath>
#include <string>

#include "cool/cooling_recording.h"

namespace tovrin::cli {

struct CoolingAnalysisOptions {
    double coolant_celsius = NAN;      // NaN: temperature 2 as the meter has it
    std::string conductor = "copper";  // or "aluminium", or its constant
};

// Whether conductor names one (copper, aluminium) or is a constant above 0
// (the driver's check).
bool valid_conductor(const std::string& conductor);
// The conductor's constant in degrees Celsius (copper 235, aluminium 225).
double conductor_constant(const std::string& conductor);

struct CoolingAnalysis {
    int fit_status = -1;  // not tried
    double r0 = NAN;      // at the switch-off, in the curve's unit
    double tau_s = NAN;
    double r_inf = NAN;
    double residual = NAN;
    int rise_status = -1;  // not tried
    double coolant_celsius = NAN;
    double winding_celsius = NAN;
    double rise_kelvin = NAN;
};

// Fits the curve, then (with a fit and the cold references) the rise.
CoolingAnalysis analyse_cooling(const CoolingCurve& curve, const CoolingAnalysisOptions& options);

}  // namespace tovrin::cli
