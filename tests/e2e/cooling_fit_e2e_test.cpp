// A heat run as a test program does it: the cold resistance and temperature
// measured on the simulated meter, a cooling curve recorded after a delay
// and read back through the driver, the cooling law fitted to it and the
// winding's temperature rise worked out. The fit must give back the law the
// simulated winding follows.
#include <cmath>
#include <vector>

#include "e2e/sim_session.h"

namespace tovrin::e2e {
namespace {

constexpr int kAddress = 5;

// A milli-ohm copper winding, 23 C cold; 25 percent up when the load comes
// off, cooling with tau 20 s, sampled every 0.1 s from 2 s after switch-off.
constexpr double kCold = 0.004;
constexpr double kColdCelsius = 23.0;
constexpr double kHot = 0.005;
constexpr double kTau = 20.0;
constexpr double kInterval = 0.1;
constexpr double kDelay = 2.0;
constexpr double kCoolantCelsius = 25.0;

class CoolingFitEndToEnd : public SimSession {
protected:
    void SetUp() override {
        SimSession::SetUp();
        id_ = open_gpib(kAddress);
        ASSERT_GT(id_, 0);
        ASSERT_EQ(tovrin_sim_set_resistance(kAddress, kCold), 0);
        ASSERT_EQ(tovrin_sim_set_temperature(kAddress, kColdCelsius), 0);
        ASSERT_EQ(tovrin_sim_set_cooling_law(kAddress, kHot, kTau, kInterval), 0);
    }

    int id_ = 0;
};

TEST_F(CoolingFitEndToEnd, RecoversTheWindingsLawAndTemperatureRise) {
    // Cold resistance and temperature 1 measured, the coolant entered as
    // temperature 2.
    ASSERT_EQ(tovrin_cool_meas_Rk_start(id_), 0);
    ASSERT_EQ(tovrin_cool_meas_t1(id_, 1, 0.0), 0);
    ASSERT_EQ(tovrin_cool_meas_t2(id_, 0, kCoolantCelsius), 0);
    ASSERT_EQ(tovrin_sim_advance_clock(1.0), 0);
    ASSERT_EQ(tovrin_cool_meas_Rk_stop(id_), 0);
    double cold_ohm = 0.0;
    double cold_celsius = 0.0;
    double coolant_celsius = 0.0;
    char unit[tovrin_MAX_CMD] = {};
    ASSERT_EQ(tovrin_cool_read_RK(id_, &cold_ohm, unit), 0);
    ASSERT_EQ(tovrin_cool_read_t1(id_, &cold_celsius), 0);
    ASSERT_EQ(tovrin_cool_read_t2(id_, &coolant_celsius), 0);

    // The recording: a minute of cooling, the first sample kDelay late.
    ASSERT_EQ(tovrin_cool_state(id_, 1), 0);
    ASSERT_EQ(tovrin_cool_meas_init(id_, 1, kDelay), 0);
    ASSERT_EQ(tovrin_cool_removal_load(id_), 0);
    ASSERT_EQ(tovrin_cool_meas_start(id_), 0);
    ASSERT_EQ(tovrin_sim_advance_clock(60.0), 0);
    ASSERT_EQ(tovrin_cool_meas_stop(id_), 0);
    std::vector<double> times(3000);
    std::vector<double> values(3000);
    int count = 0;
    ASSERT_EQ(tovrin_cool_read_meas_max(id_, times.data(), values.data(), unit,
                                        static_cast<int>(times.size()), &count),
              0);
    ASSERT_GE(count, 500);
    ASSERT_GE(times[0], kDelay);
    EXPECT_EQ(tovrin_system_error(id_), 0);

    double r0 = 0.0;
    double tau = 0.0;
    double r_inf = 0.0;
    double residual = 0.0;
    ASSERT_EQ(tovrin_cool_fit(times.data(), values.data(), count, &r0, &tau, &r_inf, &residual), 0);
    // The records carry seven digits (1e-9 ohm here) and times to the
    // millisecond, computed on the law at that very time.
    EXPECT_NEAR(r0, kHot, 1e-5 * kHot);
    EXPECT_NEAR(tau, kTau, 1e-4 * kTau);
    EXPECT_NEAR(r_inf, kCold, 1e-5 * kCold);
    EXPECT_LT(residual, 1e-9);

    double winding_celsius = 0.0;
    double rise = 0.0;
    ASSERT_EQ(tovrin_cool_temperature_rise(r0, cold_ohm, cold_celsius, coolant_celsius,
                                           TOVRIN_CONDUCTOR_COPPER, &winding_celsius, &rise),
              0);
    // 0.005 / 0.004 * (235 + 23) - 235 = 87.5 C; 87.5 - 25 = 62.5 K.
    EXPECT_NEAR(winding_celsius, 87.5, 0.01);
    EXPECT_NEAR(rise, 62.5, 0.01);
}

}  // namespace
}  // namespace tovrin::e2e
