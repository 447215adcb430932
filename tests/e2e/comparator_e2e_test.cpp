// Sorting runs against the simulated meter through the real driver: the
// tolerance and classification comparators count each part by the limits
// they acknowledged, the resets clear them, and limits out of order are an
// execution error that leaves the previous limits in use.
#include <numeric>
#include <string>
#include <vector>

#include "e2e/sim_session.h"

namespace tovrin::e2e {
namespace {

using Messages = std::vector<std::string>;
using Counters = std::vector<int>;

constexpr int kAddress = 7;
constexpr double kNominalOhm = 2.0e-3;
constexpr int kAbsolute = 0;
constexpr int kPercent = 1;

class Comparator : public SimSession {
protected:
    void SetUp() override {
        SimSession::SetUp();
        id_ = open_gpib(kAddress);
        ASSERT_EQ(
            tovrin_config_meas_mode(id_, TOVRIN_MODE_SINGLE, TOVRIN_AUTO_RANGE, TOVRIN_RESOL_HIGH),
            0);
    }

    // Puts a part of ohm on the terminals and measures it once.
    void measure_part(double ohm) {
        ASSERT_EQ(tovrin_sim_set_resistance(kAddress, ohm), 0);
        ASSERT_EQ(tovrin_meas_start(id_), 0);
        double value = 0.0;
        char unit[tovrin_MAX_CMD] = {};
        ASSERT_EQ(tovrin_meas_read(id_, &value, unit), 0) << ohm;
    }

    Counters tolerance_counters() {
        Counters data(4, -1);
        EXPECT_EQ(tovrin_get_comp_data(id_, data.data()), 0);
        return data;
    }

    Counters class_counters() {
        Counters data(10, -1);
        EXPECT_EQ(tovrin_get_class_comp_data(id_, data.data()), 0);
        return data;
    }

    static void expect_classes_add_up(const Counters& counters) {
        EXPECT_EQ(std::accumulate(counters.begin(), counters.end() - 1, 0), counters.back());
    }

    int id_ = 0;
};

TEST_F(Comparator, AToleranceRunCountsEachPartByThePercentLimits) {
    std::size_t before = received(kAddress).size();
    // -1 % .. +2 % around 2 milli-ohm: 1.98 .. 2.04 milli-ohm.
    ASSERT_EQ(tovrin_comp_limit(id_, 1, 0, -1.0, 2.0, kNominalOhm, kPercent), 0);
    Messages all = received(kAddress);
    EXPECT_EQ(Messages(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
              (Messages{":SORT:STATE 1\n", ":DISP:MENU 0\n", ":SORT:COMP:NOM 0.002\n",
                        ":SORT:COMP:LLIMIT -1PCT\n", ":SORT:COMP:HLIMIT 2PCT\n",
                        ":SORT:COMP:ACKN\n", "*ESR?\n"}));
    EXPECT_EQ(tolerance_counters(), (Counters{0, 0, 0, 0}));

    for (double ohm : {1.95e-3, 1.99e-3, 2.0e-3, 2.03e-3, 2.05e-3, 3.0e-3, 1.0e-3}) {
        measure_part(ohm);
    }
    Counters counters = tolerance_counters();
    EXPECT_EQ(counters, (Counters{2, 3, 2, 7}));
    expect_classes_add_up(counters);

    ASSERT_EQ(tovrin_comp_reset(id_), 0);
    EXPECT_EQ(tolerance_counters(), (Counters{0, 0, 0, 0}));
    measure_part(2.01e-3);
    EXPECT_EQ(tolerance_counters(), (Counters{0, 1, 0, 1}));
}

TEST_F(Comparator, AbsoluteLimitsHoldTheirBoundsAndSortingOffCountsNothing) {
    ASSERT_EQ(tovrin_comp_limit(id_, 1, 1, 1.5e-3, 2.5e-3, kNominalOhm, kAbsolute), 0);
    for (double ohm : {1.5e-3, 2.5e-3, 1.4999e-3, 2.5001e-3}) measure_part(ohm);
    EXPECT_EQ(tolerance_counters(), (Counters{1, 2, 1, 4}));
    EXPECT_EQ(query(id_, ":DISP:MENU?"), "1");

    // Sorting off sends only the switch; the limits stay for next time.
    std::size_t before = received(kAddress).size();
    ASSERT_EQ(tovrin_comp_limit(id_, 0, 0, 0.0, 0.0, 0.0, kAbsolute), 0);
    EXPECT_EQ(received(kAddress).size(), before + 1);
    measure_part(2.0e-3);
    EXPECT_EQ(tolerance_counters(), (Counters{1, 2, 1, 4}));
    ASSERT_EQ(tovrin_send_scpi(id_, ":SORT:STATE 1"), 0);
    measure_part(2.0e-3);
    EXPECT_EQ(tolerance_counters(), (Counters{1, 3, 1, 5}));
}

TEST_F(Comparator, LimitsOutOfOrderAreAnExecutionErrorAndTheOldLimitsStay) {
    ASSERT_EQ(tovrin_comp_limit(id_, 1, 0, 1.5e-3, 2.5e-3, kNominalOhm, kAbsolute), 0);
    measure_part(2.0e-3);
    // Lower above upper, absolute and in percent (a negative nominal turns the order).
    EXPECT_EQ(tovrin_comp_limit(id_, 1, 0, 3.0e-3, 1.0e-3, kNominalOhm, kAbsolute), -222);
    EXPECT_EQ(tovrin_comp_limit(id_, 1, 0, -1.0, 1.0, -kNominalOhm, kPercent), -222);
    // The driver drained the queue; the counters and limits are those from before.
    EXPECT_EQ(tovrin_system_error(id_), 0);
    EXPECT_EQ(tolerance_counters(), (Counters{0, 1, 0, 1}));
    measure_part(1.2e-3);
    EXPECT_EQ(tolerance_counters(), (Counters{1, 1, 0, 2}));
}

TEST_F(Comparator, TheClassificationSortsIntoNineClassesBetweenEightLimits) {
    // Limits k milli-ohm, k = 1..8.
    const double limits[tovrin_MAX_BINN_LIMIT] = {1e-3, 2e-3, 3e-3, 4e-3, 5e-3, 6e-3, 7e-3, 8e-3};
    ASSERT_EQ(tovrin_class_comp_limit(id_, 1, 0, limits, 4.5e-3, kAbsolute), 0);
    // Below limit 1, on limit 1, between 4 and 5, on limit 8, above limit 8.
    for (double ohm : {0.5e-3, 1e-3, 4.5e-3, 8e-3, 12e-3, 7.99e-3}) measure_part(ohm);
    Counters counters = class_counters();
    EXPECT_EQ(counters, (Counters{1, 1, 0, 0, 1, 0, 0, 1, 2, 6}));
    expect_classes_add_up(counters);

    ASSERT_EQ(tovrin_class_comp_reset(id_), 0);
    EXPECT_EQ(class_counters(), (Counters(10, 0)));
}

TEST_F(Comparator, ClassificationLimitsInPercentAndOutOfOrder) {
    // -8 .. +8 % around 2 milli-ohm: 1.84, 1.92, 1.96, 1.98, 2.02, 2.04, 2.08, 2.16.
    const double percent[tovrin_MAX_BINN_LIMIT] = {-8, -4, -2, -1, 1, 2, 4, 8};
    ASSERT_EQ(tovrin_class_comp_limit(id_, 1, 0, percent, kNominalOhm, kPercent), 0);
    for (double ohm : {1.8e-3, 1.9e-3, 1.97e-3, 2.0e-3, 2.1e-3, 2.5e-3}) measure_part(ohm);
    EXPECT_EQ(class_counters(), (Counters{1, 1, 0, 1, 1, 0, 0, 1, 1, 6}));

    const double descending[tovrin_MAX_BINN_LIMIT] = {1, 2, 3, 5, 4, 6, 7, 8};
    EXPECT_EQ(tovrin_class_comp_limit(id_, 1, 0, descending, kNominalOhm, kPercent), -222);
    EXPECT_EQ(tovrin_system_error(id_), 0);
    // Still the percent limits from before, and their counts.
    measure_part(2.0e-3);
    EXPECT_EQ(class_counters(), (Counters{1, 1, 0, 1, 2, 0, 0, 1, 1, 7}));
}

TEST_F(Comparator, BothComparatorsSortTheCorrectedResistance) {
    ASSERT_EQ(tovrin_comp_limit(id_, 1, 0, -1.0, 1.0, kNominalOhm, kPercent), 0);
    const double limits[tovrin_MAX_BINN_LIMIT] = {-8, -4, -2, -1, 1, 2, 4, 8};
    ASSERT_EQ(tovrin_class_comp_limit(id_, 1, 0, limits, kNominalOhm, kPercent), 0);
    // A copper part that reads 2.157 milli-ohm at 40 °C is 2.0 milli-ohm at 20 °C.
    ASSERT_EQ(tovrin_corr_set_tk(id_, 1, 3930), 0);
    ASSERT_EQ(tovrin_corr_state(id_, 1, 0, 40.0), 0);
    measure_part(kNominalOhm * (1.0 + 3930e-6 * 20.0));
    EXPECT_EQ(tolerance_counters(), (Counters{0, 1, 0, 1}));
    EXPECT_EQ(class_counters(), (Counters{0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
}

TEST_F(Comparator, ResetClearsSortingLimitsAndCounters) {
    ASSERT_EQ(tovrin_comp_limit(id_, 1, 1, -1.0, 1.0, kNominalOhm, kPercent), 0);
    measure_part(kNominalOhm);
    ASSERT_EQ(tovrin_send_scpi(id_, "*RST"), 0);
    EXPECT_EQ(query(id_, ":SORT:STATE?"), "0");
    EXPECT_EQ(query(id_, ":SORT:COMP:LLIMIT?"), "0.000000E+00OHM");
    EXPECT_EQ(tolerance_counters(), (Counters{0, 0, 0, 0}));
    // Switched on again, a comparator that was never acknowledged sorts nothing.
    ASSERT_EQ(tovrin_send_scpi(id_, ":SORT:STATE 1"), 0);
    measure_part(kNominalOhm);
    EXPECT_EQ(tolerance_counters(), (Counters{0, 0, 0, 0}));
}

}  // namespace
}  // namespace tovrin::e2e
