// The cooling law R(t) = Rinf + (R0 - Rinf) * exp(-t / tau) fitted to a
// recorded curve by least squares. A pure function of its inputs: no driver
// state, no heap, no numerical library.
#pragma once

namespace tovrin::core {

// Three parameters and at least one point more, so that the residual says
// something about the curve instead of being zero by construction.
inline constexpr int kMinDecayFitPoints = 4;

// The time constant is searched from half the shortest sampling interval
// (a faster decay is over between two samples) to ten times the recorded
// span (a slower one is a straight line over the record).
inline constexpr double kTauMinPerSampleInterval = 0.5;
inline constexpr double kTauMaxPerRecordedSpan = 10.0;

// A decay smaller than this many standard errors of its amplitude is
// scatter, not cooling.
inline constexpr double kMinDecayStandardErrors = 5.0;

struct DecayFit {
    double r0;            // the law at t = 0, however late the first sample
    double tau;           // in the unit of the time axis
    double r_inf;         // the law's asymptote
    double rms_residual;  // sqrt(sum of squared residuals / count)
};

struct TauRange {
    double min;
    double max;
};

// The search range for the time constant of times[0..count-1].
// Requires count >= 2 and times strictly increasing.
TauRange tau_search_range(const double* times, int count);

// Fits the law to (times[i], values[i]). Requires count >= kMinDecayFitPoints,
// times finite and strictly increasing, values finite. Returns false, fit
// untouched, when the curve does not decay with a time constant inside the
// search range: the best time constant is at an end of the range, the fitted
// curve does not fall, its fall is within kMinDecayStandardErrors of zero, or
// its value at t = 0 is not a finite number.
bool fit_decay(const double* times, const double* values, int count, DecayFit& fit);

}  // namespace tovrin::core
