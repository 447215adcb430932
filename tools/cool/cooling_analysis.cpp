#include "cool/cooling_analysis.h"

#include "command_line/value_checks.h"
#include "output/number_text.h"
#include "tovrin.h"

namespace tovrin::cli {

namespace {

struct NamedConductor {
    const char* name;
    double constant;
};

constexpr NamedConductor kConductors[] = {
    {"copper", TOVRIN_CONDUCTOR_COPPER},
    {"aluminium", TOVRIN_CONDUCTOR_ALUMINIUM},
    {"aluminum", TOVRIN_CONDUCTOR_ALUMINIUM},
};

// copper, aluminium, or a constant above 0 (the driver's check).
CLI::Validator conductor_check() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            for (const NamedConductor& conductor : kConductors) {
                if (text == conductor.name) return {};
            }
            double constant = 0.0;
            if (!parse_number(text, constant) || !std::isfinite(constant) || !(constant > 0.0)) {
                return text + " is neither copper, aluminium nor a constant above 0";
            }
            return {};
        },
        "copper, aluminium or a constant");
}

}  // namespace

double conductor_constant(const std::string& conductor) {
    for (const NamedConductor& named : kConductors) {
        if (conductor == named.name) return named.constant;
    }
    double constant = NAN;
    parse_number(conductor, constant);
    return constant;
}

void add_cooling_analysis_options(CLI::App& command, CoolingAnalysisOptions& options) {
    command
        .add_option("--coolant", options.coolant_celsius,
                    "coolant temperature in CEL at the end of the test, for the rise "
                    "(default: temperature 2)")
        ->transform(finite_real());
    command
        .add_option("--conductor", options.conductor,
                    "the winding's conductor: copper (235), aluminium (225), or its constant in "
                    "CEL")
        ->transform(conductor_check())
        ->capture_default_str();
}

CoolingAnalysis analyse_cooling(const CoolingCurve& curve, const CoolingAnalysisOptions& options) {
    CoolingAnalysis result;
    result.fit_status = tovrin_cool_fit(curve.times.data(), curve.values.data(),
                                        static_cast<int>(curve.times.size()), &result.r0,
                                        &result.tau_s, &result.r_inf, &result.residual);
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
