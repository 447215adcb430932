// tovrin_cool_fit: the cooling law recovered from synthetic curves with
// seeded noise, the checks in their order, the curves that do not decay, and
// a call that leaves the instrument alone.
//
// Tolerances: the largest errors over 500 noise seeds per case were, with
// noise of 0.1% of the fall, R0 0.08% (first sample 0.67 tau late; 0.02%
// otherwise), tau 0.6% (2.2% on a record of half a time constant, 1.6% with
// eight points) and the residual within 13% of the noise (a few hundred
// points). The table asks for R0 within 0.2% and tau within 2% (5% on the
// short record and the eight points).
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "gpib/gpib_state.h"
#include "support/driver_fixture.h"
#include "support/gpib_open_helpers.h"

namespace tovrin::testing {
namespace {

using core::state;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kGuard = -999.0;
constexpr double kPi = 3.14159265358979323846;

struct Law {
    double r0;
    double r_inf;
    double tau;
    double at(double t) const { return r_inf + (r0 - r_inf) * std::exp(-t / tau); }
};

struct Curve {
    std::vector<double> times;
    std::vector<double> values;
    int count() const { return static_cast<int>(times.size()); }
};

// Normal deviates by Box-Muller from the 64-bit Mersenne twister, whose
// sequence the standard fixes: the same noise on every platform.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : engine_(seed) {}
    double next() {
        const double u1 = uniform();
        const double u2 = uniform();
        return std::sqrt(-2.0 * std::log(1.0 - u1)) * std::cos(2.0 * kPi * u2);
    }

private:
    double uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
    std::mt19937_64 engine_;
};

struct Sampling {
    double first_s;
    double interval_s;
    int count;
};

// The law sampled as the meter does, with Gaussian noise of sigma ohm.
Curve sample(const Law& law, const Sampling& sampling, double sigma, std::uint64_t seed) {
    Noise noise(seed);
    Curve curve;
    for (int i = 0; i < sampling.count; ++i) {
        const double t = sampling.first_s + sampling.interval_s * i;
        curve.times.push_back(t);
        curve.values.push_back(law.at(t) + sigma * noise.next());
    }
    return curve;
}

// An open instrument on a scripted bus, to show that no call reaches it.
class CoolFit : public FakeBusTest {
protected:
    void SetUp() override {
        FakeBusTest::SetUp();
        ASSERT_EQ(open_gpib(bus, 5), 1);
        bus.calls.clear();
        bus.writes.clear();
    }
    void TearDown() override {
        EXPECT_TRUE(bus.calls.empty()) << "the fit talked to the instrument";
        FakeBusTest::TearDown();
    }

    int fit(const Curve& curve) {
        return fit(curve.times.data(), curve.values.data(), curve.count());
    }
    int fit(const double* times, const double* values, int count) {
        return tovrin_cool_fit(times, values, count, &r0, &tau, &r_inf, &residual);
    }
    void expect_outputs_untouched() const {
        EXPECT_EQ(r0, kGuard);
        EXPECT_EQ(tau, kGuard);
        EXPECT_EQ(r_inf, kGuard);
        EXPECT_EQ(residual, kGuard);
    }

    double r0 = kGuard;
    double tau = kGuard;
    double r_inf = kGuard;
    double residual = kGuard;
};

// Relative to the law's value; the residual relative to the noise's sigma.
struct Tolerance {
    double r0;
    double tau;
    double r_inf;
    double residual;
};

struct RecoveryCase {
    const char* name;
    Law law;
    Sampling sampling;
    Tolerance tolerance;
};

// Noise of 0.1% of the fall, R0 - Rinf, on every case.
constexpr double kNoiseOfFall = 1e-3;

const RecoveryCase kRecoveryCases[] = {
    {.name = "two time constants from the switch-off",
     .law = {.r0 = 1.3, .r_inf = 1.0, .tau = 30.0},
     .sampling = {.first_s = 0.0, .interval_s = 0.2, .count = 300},
     .tolerance = {.r0 = 2e-3, .tau = 0.02, .r_inf = 2e-3, .residual = 0.2}},
    {.name = "first sample 20 s late: R0 extrapolated to t = 0",
     .law = {.r0 = 1.3, .r_inf = 1.0, .tau = 30.0},
     .sampling = {.first_s = 20.0, .interval_s = 0.2, .count = 300},
     .tolerance = {.r0 = 2e-3, .tau = 0.02, .r_inf = 2e-3, .residual = 0.2}},
    {.name = "milli-ohm winding, a full memory of 2000 records",
     .law = {.r0 = 0.005, .r_inf = 0.004, .tau = 20.0},
     .sampling = {.first_s = 0.5, .interval_s = 0.2, .count = 2000},
     .tolerance = {.r0 = 2e-3, .tau = 0.02, .r_inf = 2e-3, .residual = 0.2}},
    {.name = "record of half a time constant",
     .law = {.r0 = 1.3, .r_inf = 1.0, .tau = 120.0},
     .sampling = {.first_s = 0.0, .interval_s = 0.2, .count = 300},
     .tolerance = {.r0 = 2e-3, .tau = 0.05, .r_inf = 0.02, .residual = 0.2}},
    {.name = "record of eight time constants",
     .law = {.r0 = 1.3, .r_inf = 1.0, .tau = 10.0},
     .sampling = {.first_s = 0.0, .interval_s = 0.2, .count = 400},
     .tolerance = {.r0 = 2e-3, .tau = 0.02, .r_inf = 2e-3, .residual = 0.2}},
    {.name = "eight points",
     .law = {.r0 = 1.3, .r_inf = 1.0, .tau = 30.0},
     .sampling = {.first_s = 0.0, .interval_s = 8.0, .count = 8},
     .tolerance = {.r0 = 2e-3, .tau = 0.05, .r_inf = 0.01, .residual = 1.0}},
};

TEST_F(CoolFit, RecoversTheLawFromNoisyCurves) {
    std::uint64_t seed = 1;
    for (const RecoveryCase& c : kRecoveryCases) {
        SCOPED_TRACE(c.name);
        const double sigma = kNoiseOfFall * (c.law.r0 - c.law.r_inf);
        const Curve curve = sample(c.law, c.sampling, sigma, seed++);
        ASSERT_EQ(fit(curve), 0);
        EXPECT_EQ(state.driver_status, 0);
        EXPECT_NEAR(r0, c.law.r0, c.tolerance.r0 * c.law.r0);
        EXPECT_NEAR(tau, c.law.tau, c.tolerance.tau * c.law.tau);
        EXPECT_NEAR(r_inf, c.law.r_inf, c.tolerance.r_inf * c.law.r_inf);
        EXPECT_NEAR(residual, sigma, c.tolerance.residual * sigma);
    }
}

TEST_F(CoolFit, FourExactPointsGiveTheLawItself) {
    const Law law{.r0 = 0.0123, .r_inf = 0.0101, .tau = 7.5};
    const Curve curve = sample(law, {.first_s = 3.0, .interval_s = 2.5, .count = 4}, 0.0, 1);
    ASSERT_EQ(fit(curve), 0);
    EXPECT_NEAR(r0, law.r0, 1e-9 * law.r0);
    EXPECT_NEAR(tau, law.tau, 1e-8 * law.tau);
    EXPECT_NEAR(r_inf, law.r_inf, 1e-9 * law.r_inf);
    EXPECT_LT(residual, 1e-12 * law.r0);
}

struct CheckCase {
    const char* name;
    std::vector<double> times;
    std::vector<double> values;
    int count;
    int code;
};

const std::vector<double> kTimes{0.0, 1.0, 2.0, 3.0, 4.0};
const std::vector<double> kValues{1.30, 1.25, 1.21, 1.18, 1.15};

TEST_F(CoolFit, ChecksRunInTheirOrderAndWriteNothing) {
    const CheckCase cases[] = {
        {"three points", kTimes, kValues, 3, -3},
        {"no points", kTimes, kValues, 0, -3},
        {"negative count", kTimes, kValues, -1, -3},
        {"count before the arrays", {kNaN, 1, 2, 3, 4}, {kNaN, 1, 1, 1, 1}, 3, -3},
        {"time NaN", {0, 1, kNaN, 3, 4}, kValues, 5, -1},
        {"time infinite", {0, 1, 2, 3, kInf}, kValues, 5, -1},
        {"time before the switch-off", {-1, 1, 2, 3, 4}, kValues, 5, -1},
        {"times not sorted", {0, 2, 1, 3, 4}, kValues, 5, -1},
        {"time repeated", {0, 1, 1, 3, 4}, kValues, 5, -1},
        {"times before values", {0, 1, kNaN, 3, 4}, {1.3, kNaN, 1.2, 1.1, 1.0}, 5, -1},
        {"value NaN", kTimes, {1.3, 1.2, kNaN, 1.1, 1.0}, 5, -2},
        {"value infinite", kTimes, {kInf, 1.2, 1.1, 1.05, 1.0}, 5, -2},
        {"value zero", kTimes, {1.3, 1.2, 1.1, 1.05, 0.0}, 5, -2},
        {"value negative", kTimes, {1.3, -1.2, 1.1, 1.05, 1.0}, 5, -2},
        // Only the first count elements are read.
        {"beyond count unread", {0, 1, 2, 3, kNaN}, {1.3, 1.2, 1.15, 1.12, kNaN}, 4, 0},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        r0 = tau = r_inf = residual = kGuard;
        EXPECT_EQ(fit(c.times.data(), c.values.data(), c.count), c.code);
        EXPECT_EQ(state.driver_status, c.code);
        if (c.code != 0) expect_outputs_untouched();
    }
}

TEST_F(CoolFit, CurvesThatDoNotDecayGetTheirOwnCode) {
    const int kCount = 200;
    const double kInterval = 0.2;
    Noise noise(7);
    Curve flat, noisy_flat, rising, straight, step;
    for (int i = 0; i < kCount; ++i) {
        const double t = kInterval * i;
        const double scatter = 1e-4 * noise.next();
        for (Curve* curve : {&flat, &noisy_flat, &rising, &straight, &step}) {
            curve->times.push_back(t);
        }
        flat.values.push_back(1.0);
        noisy_flat.values.push_back(1.0 + scatter);
        rising.values.push_back(1.3 - 0.3 * std::exp(-t / 10.0) + scatter);  // heating
        straight.values.push_back(1.3 - 0.001 * t);  // no curvature: tau beyond any bound
        step.values.push_back(i == 0 ? 1.3 : 1.0);   // over between two samples
    }
    const struct {
        const char* name;
        const Curve& curve;
    } cases[] = {{"flat", flat},
                 {"flat within its scatter", noisy_flat},
                 {"rising towards a level", rising},
                 {"falling as a straight line", straight},
                 {"falling all at once", step}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fit(c.curve), TOVRIN_ERR_NO_DECAY);
        EXPECT_EQ(state.driver_status, TOVRIN_ERR_NO_DECAY);
        expect_outputs_untouched();
    }
}

TEST_F(CoolFit, EntersLikeEveryExport) {
    const Curve curve = sample({.r0 = 1.3, .r_inf = 1.0, .tau = 30.0},
                               {.first_s = 0.0, .interval_s = 0.5, .count = 100}, 0.0, 1);
    ASSERT_EQ(fit(curve.times.data(), curve.values.data(), 3), -3);
    // The next call starts from a clean status; the instrument stays open.
    ASSERT_EQ(fit(curve), 0);
    EXPECT_EQ(state.driver_status, 0);
    EXPECT_TRUE(gpib::gpib_state.slots[1].inUse);
}

}  // namespace
}  // namespace tovrin::testing
