// Variable projection: for a fixed tau the law is linear in its other two
// parameters, R = level + amplitude * x with x = exp(-(t - t0) / tau), and
// those have a closed-form least-squares solution. What is left is the sum of
// squared residuals as a function of the one real tau, searched in ln(tau):
// a scan over the whole range finds the valley (so a local minimum elsewhere
// is not taken), a golden-section search narrows it. One nonlinear parameter
// needs neither derivatives nor a starting guess, so Levenberg-Marquardt and
// a library to carry it would add nothing here.
//
// Conditioning: the time axis is shifted to the first sample, so x runs from
// 1 down and does not underflow for a late start; x and R are centred on
// their means before any sum of products, so a small decay on a large
// resistance keeps its digits. Scaling needs no step of its own: floating
// point is scale-free, the centring is what removes the cancellation.
#include "core/exponential_fit.h"

#include <cmath>

namespace tovrin::core {

namespace {

constexpr int kScanPoints = 97;
// The golden section stops when the bracket is this narrow in ln(tau), or
// after kMaxRefineSteps steps (it needs about 50 from a scan interval).
constexpr double kRefineWidth = 1e-10;
constexpr int kMaxRefineSteps = 200;

struct Curve {
    const double* times;
    const double* values;
    int count;
};

double basis(const Curve& curve, int i, double tau) {
    return std::exp(-(curve.times[i] - curve.times[0]) / tau);
}

// The best R = level + amplitude * x for one tau.
struct LinearPart {
    double level;
    double amplitude;  // the decay still to come at the first sample
    double sxx;        // centred sum of squares of x
    double ssr;        // sum of squared residuals
};

LinearPart solve_linear(const Curve& curve, double tau) {
    const double n = static_cast<double>(curve.count);
    double sum_x = 0.0;
    double sum_r = 0.0;
    for (int i = 0; i < curve.count; ++i) {
        sum_x += basis(curve, i, tau);
        sum_r += curve.values[i];
    }
    const double mean_x = sum_x / n;
    const double mean_r = sum_r / n;
    double sxx = 0.0;
    double sxr = 0.0;
    for (int i = 0; i < curve.count; ++i) {
        const double dx = basis(curve, i, tau) - mean_x;
        sxx += dx * dx;
        sxr += dx * (curve.values[i] - mean_r);
    }
    // x constant (tau beyond what a double tells from infinity): only the level.
    const double amplitude = sxx > 0.0 ? sxr / sxx : 0.0;
    // The residuals summed one by one, not as srr - amplitude * sxr: near a
    // close fit that difference cancels to rounding, and the search of tau
    // would wander on a floor of noise.
    double ssr = 0.0;
    for (int i = 0; i < curve.count; ++i) {
        const double residual =
            (curve.values[i] - mean_r) - amplitude * (basis(curve, i, tau) - mean_x);
        ssr += residual * residual;
    }
    return {.level = mean_r - amplitude * mean_x, .amplitude = amplitude, .sxx = sxx, .ssr = ssr};
}

double ssr_at(const Curve& curve, double log_tau) {
    return solve_linear(curve, std::exp(log_tau)).ssr;
}

struct Probe {
    double log_tau;
    double ssr;
};

// Golden-section search of [low, high], which holds the scan's best point.
Probe refine(const Curve& curve, double low, double high, Probe best) {
    const double kShrink = (std::sqrt(5.0) - 1.0) / 2.0;
    Probe left{.log_tau = high - kShrink * (high - low), .ssr = 0.0};
    Probe right{.log_tau = low + kShrink * (high - low), .ssr = 0.0};
    left.ssr = ssr_at(curve, left.log_tau);
    right.ssr = ssr_at(curve, right.log_tau);
    for (int step = 0; step < kMaxRefineSteps && high - low > kRefineWidth; ++step) {
        if (left.ssr <= right.ssr) {
            high = right.log_tau;
            right = left;
            left.log_tau = high - kShrink * (high - low);
            left.ssr = ssr_at(curve, left.log_tau);
        } else {
            low = left.log_tau;
            left = right;
            right.log_tau = low + kShrink * (high - low);
            right.ssr = ssr_at(curve, right.log_tau);
        }
    }
    const Probe& inner = left.ssr <= right.ssr ? left : right;
    return inner.ssr <= best.ssr ? inner : best;
}

// The fall must stand out of the scatter: amplitude / its standard error,
// compared squared so that a residual of zero needs no division.
bool decay_is_significant(const LinearPart& linear, int count) {
    if (!(linear.amplitude > 0.0)) return false;
    const double degrees_of_freedom = static_cast<double>(count - 3);
    return linear.amplitude * linear.amplitude * linear.sxx * degrees_of_freedom >
           kMinDecayStandardErrors * kMinDecayStandardErrors * linear.ssr;
}

}  // namespace

TauRange tau_search_range(const double* times, int count) {
    double shortest = times[1] - times[0];
    for (int i = 2; i < count; ++i) {
        const double interval = times[i] - times[i - 1];
        if (interval < shortest) shortest = interval;
    }
    return {.min = kTauMinPerSampleInterval * shortest,
            .max = kTauMaxPerRecordedSpan * (times[count - 1] - times[0])};
}

bool fit_decay(const double* times, const double* values, int count, DecayFit& fit) {
    const Curve curve{.times = times, .values = values, .count = count};
    const TauRange range = tau_search_range(times, count);
    // In logarithms: ten times a span near the largest double is no number.
    const double log_min = std::log(range.min);
    const double log_max = std::log(kTauMaxPerRecordedSpan) + std::log(times[count - 1] - times[0]);
    const double step = (log_max - log_min) / (kScanPoints - 1);

    int best_index = 0;
    Probe best{.log_tau = log_min, .ssr = ssr_at(curve, log_min)};
    for (int i = 1; i < kScanPoints; ++i) {
        const double log_tau = log_min + step * i;
        const double ssr = ssr_at(curve, log_tau);
        if (ssr < best.ssr) {
            best = {.log_tau = log_tau, .ssr = ssr};
            best_index = i;
        }
    }
    // At an end of the range the valley, if any, lies outside it.
    if (best_index == 0 || best_index == kScanPoints - 1) return false;
    best = refine(curve, best.log_tau - step, best.log_tau + step, best);

    const double tau = std::exp(best.log_tau);
    const LinearPart linear = solve_linear(curve, tau);
    if (!decay_is_significant(linear, count)) return false;
    // The amplitude is the decay left at the first sample; at t = 0 it was
    // larger by the cooling that happened before the recording began.
    const double r0 = linear.level + linear.amplitude * std::exp(times[0] / tau);
    if (!std::isfinite(r0)) return false;
    fit = {.r0 = r0,
           .tau = tau,
           .r_inf = linear.level,
           .rms_residual = std::sqrt(linear.ssr / static_cast<double>(count))};
    return true;
}

}  // namespace tovrin::core
