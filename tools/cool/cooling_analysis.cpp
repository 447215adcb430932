/*
 * Fits the cooling law to a recorded curve and derives the winding's temperature rise from the
 * fitted r0. The driver does both calculations and writes into the result, whose initial -1
 * statuses mark steps not tried. The conductor text is checked and turned into its constant by two
 * functions that share one table.
 */
#include "cool/cooling_analysis.h"

#include "output/number_text.h"
#include "tovrin.h"

namespace tovrin::cli {

namespace {

struct NamedConductor {
    const char* name;
    double constant;
};

// Names match exactly, so "Copper" is not found here and is then tried as a number.
constexpr NamedConductor kConductors[] = {
    {"copper", TOVRIN_CONDUCTOR_COPPER},
    {"aluminium", TOVRIN_CONDUCTOR_ALUMINIUM},
    {"aluminum", TOVRIN_CONDUCTOR_ALUMINIUM},
};

}  // namespace

bool valid_conductor(const std::string& conductor) {
    for (const NamedConductor& named : kConductors) {
        if (conductor == named.name) return true;
    }
    double constant = 0.0;
    // Infinity is also above 0, hence the separate test; "0" and "-5" fail the last one.
    return parse_number(conductor, constant) && std::isfinite(constant) && constant > 0.0;
}

double conductor_constant(const std::string& conductor) {
    for (const NamedConductor& named : kConductors) {
        if (conductor == named.name) return named.constant;
    }
    double constant = NAN;
    parse_number(conductor, constant);
    return constant;
}

CoolingAnalysis analyse_cooling(const CoolingCurve& curve, const CoolingAnalysisOptions& options) {
    CoolingAnalysis result;
    result.fit_status = tovrin_cool_fit(curve.times.data(), curve.values.data(),
                                        static_cast<int>(curve.times.size()), &result.r0,
                                        &result.tau_s, &result.r_inf, &result.residual);
    // Without a fit there is no r0 to work from, so rise_status stays -1.
    if (result.fit_status != 0) return result;
    const CoolingReferences& refs = curve.references;
    result.coolant_celsius =
        std::isnan(options.coolant_celsius) ? refs.t2_celsius : options.coolant_celsius;
    result.rise_status = tovrin_cool_temperature_rise(
        result.r0, refs.cold_resistance, refs.t1_celsius, result.coolant_celsius,
        conductor_constant(options.conductor), &result.winding_celsius, &result.rise_kelvin);
    return result;
}

}  // namespace tovrin::cli
