// Cooling-curve analysis: the cooling law fitted to a recorded curve, and the
// winding's temperature by the resistance method. Neither talks to an
// instrument; both enter and check like every other export, and write their
// outputs only on success.
#include <cmath>
#include <limits>

#include "core/argument_checks.h"
#include "core/exponential_fit.h"
#include "core/exported_call.h"
#include "tovrin.h"

using namespace tovrin;

namespace {

constexpr double kPositive = std::numeric_limits<double>::denorm_min();
constexpr double kFinite = std::numeric_limits<double>::max();
constexpr int kNoCountBound = std::numeric_limits<int>::max();

// Seconds since the load came off: finite, 0 or more, strictly increasing.
bool times_valid(const double* timesec, int count) {
    for (int i = 0; i < count; ++i) {
        if (!(timesec[i] >= 0.0 && timesec[i] <= kFinite)) return false;
        if (i > 0 && !(timesec[i] > timesec[i - 1])) return false;
    }
    return true;
}

bool resistances_valid(const double* value, int count) {
    for (int i = 0; i < count; ++i) {
        if (!(value[i] >= kPositive && value[i] <= kFinite)) return false;
    }
    return true;
}

}  // namespace

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_cool_fit(const double* timesec, const double* value,
                                                      int count, double* R0, double* tau,
                                                      double* Rinf, double* residual) {
    return core::exported_call(__func__, core::kNoInstrument, [&]() -> int {
        // count first: it says how much of the arrays may be read.
        if (int code = core::check_args({
                {.value = count, .min = core::kMinDecayFitPoints, .max = kNoCountBound, .code = -3},
            });
            code != 0) {
            return code;
        }
        if (!times_valid(timesec, count)) return -1;
        if (!resistances_valid(value, count)) return -2;
        core::DecayFit fit{};
        if (!core::fit_decay(timesec, value, count, fit)) return TOVRIN_ERR_NO_DECAY;
        *R0 = fit.r0;
        *tau = fit.tau;
        *Rinf = fit.r_inf;
        *residual = fit.rms_residual;
        return 0;
    });
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_cool_temperature_rise(
    double R0, double coldResistance, double coldTemperature, double coolantTemperature,
    double conductorConstant, double* windingTemperature, double* temperatureRise) {
    return core::exported_call(__func__, core::kNoInstrument, [&] {
        if (int code = core::first_failure({
                core::check_real_arg(R0, kPositive, kFinite, -1),
                core::check_real_arg(coldResistance, kPositive, kFinite, -2),
                core::check_real_arg(coldTemperature, -kFinite, kFinite, -3),
                core::check_real_arg(coolantTemperature, -kFinite, kFinite, -4),
                core::check_real_arg(conductorConstant, kPositive, kFinite, -5),
            });
            code != 0) {
            return code;
        }
        // Resistance is proportional to temperature + k: at or below -k the
        // cold reading names no point of the conductor's line.
        const double cold_on_the_line = conductorConstant + coldTemperature;
        if (!(cold_on_the_line > 0.0)) return -3;
        const double hot = R0 / coldResistance * cold_on_the_line - conductorConstant;
        if (!std::isfinite(hot)) return -2;
        const double rise = hot - coolantTemperature;
        if (!std::isfinite(rise)) return -4;
        *windingTemperature = hot;
        *temperatureRise = rise;
        return 0;
    });
}
