// Sorting: the tolerance comparator (a nominal value with a lower and an
// upper limit) and the classification comparator (a nominal value with
// eight limits), under one sorting switch (:SORT:STATE).
//
// Limits are loaded as absolute values or in percent of the nominal
// ("<v>PCT": nominal * (1 + v / 100)) and are taken into use only by the
// comparator's acknowledge, which refuses limits out of order (-222) and
// then keeps the limits it had. While sorting is on, every valid reading
// (the corrected resistance) is sorted by each acknowledged comparator.
//
// Counters: the tolerance comparator counts below (R < lower), inside
// (lower <= R <= upper), above (R > upper) and the total; the
// classification comparator counts class 0 (R < limit 1), class k for
// limit k <= R < limit k+1 (k 1..7), class 8 (R >= limit 8) and the total.
// The classes always add up to the total.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "meter/meter_module.h"
#include "meter/reading.h"

namespace tovrin::sim {

class CommandCall;

// A limit as loaded, before the acknowledge turns it into ohms.
struct LoadedLimit {
    double value = 0.0;
    bool percent = false;

    double ohm(double nominal) const { return percent ? nominal * (1.0 + value / 100.0) : value; }
};

struct ToleranceComparator {
    // As loaded.
    double nominal = 0.0;
    LoadedLimit lower;
    LoadedLimit upper;
    // In use since the last accepted acknowledge.
    bool acknowledged = false;
    double lower_ohm = 0.0;
    double upper_ohm = 0.0;
    // below, inside, above.
    std::array<long long, 3> counts{};
    long long total = 0;
};

struct ClassificationComparator {
    static constexpr int kLimitCount = 8;
    static constexpr int kClassCount = kLimitCount + 1;

    double nominal = 0.0;
    std::array<LoadedLimit, kLimitCount> limits{};
    bool acknowledged = false;
    std::array<double, kLimitCount> limits_ohm{};
    std::array<long long, kClassCount> counts{};
    long long total = 0;
};

class ComparatorModule final : public MeterModule {
public:
    void register_commands(CommandTree& tree) override;
    void reset(Meter& meter) override;
    void process_reading(Meter& meter, Reading& reading) override;

    bool sorting() const { return sorting_; }
    const ToleranceComparator& tolerance() const { return tolerance_; }
    const ClassificationComparator& classification() const { return classification_; }

private:
    void register_tolerance(CommandTree& tree);
    void register_classification(CommandTree& tree);
    void acknowledge_tolerance(CommandCall& call);
    void acknowledge_classification(CommandCall& call);
    void sort_tolerance(double ohm);
    void sort_classification(double ohm);

    bool sorting_ = false;
    ToleranceComparator tolerance_;
    ClassificationComparator classification_;
};

// The one parameter of call as a nominal value: a number with an optional
// OHM suffix (with prefix). False, with the error queued, when it is not.
bool read_nominal(CommandCall& call, double& nominal);
// The one parameter of call as a limit: "<v>PCT" in percent of the nominal,
// or an absolute value as read_nominal.
bool read_limit(CommandCall& call, LoadedLimit& limit);
// Answers: a nominal "1.000000E-03OHM", a limit as loaded ("-1.000000E+00PCT"
// or in OHM), the counters "c0,c1,...,total".
std::string format_nominal(double nominal);
std::string format_limit(const LoadedLimit& limit);
std::string format_counters(const long long* counts, std::size_t count, long long total);

}  // namespace tovrin::sim
