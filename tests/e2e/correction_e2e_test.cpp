// Temperature correction against the simulated meter through the real
// driver: readings referred to 20 °C with the coefficient loaded last, from
// the manual temperature or the meter's sensor, and the temperature read back.
#include <string>
#include <vector>

#include "e2e/sim_session.h"

namespace tovrin::e2e {
namespace {

using Messages = std::vector<std::string>;

constexpr int kAddress = 5;
constexpr double kPartOhm = 10.0e-3;

class Correction : public SimSession {
protected:
    void SetUp() override {
        SimSession::SetUp();
        ASSERT_EQ(tovrin_sim_set_resistance(kAddress, kPartOhm), 0);
        id_ = open_gpib(kAddress);
        ASSERT_EQ(
            tovrin_config_meas_mode(id_, TOVRIN_MODE_SINGLE, TOVRIN_AUTO_RANGE, TOVRIN_RESOL_HIGH),
            0);
        mark_ = received(kAddress).size();
    }

    // The messages the meter received since SetUp.
    Messages received_since_setup() const {
        Messages all = received(kAddress);
        return Messages(all.begin() + static_cast<std::ptrdiff_t>(mark_), all.end());
    }

    double reading() {
        EXPECT_EQ(tovrin_meas_start(id_), 0);
        double value = 0.0;
        char unit[tovrin_MAX_CMD] = {};
        EXPECT_EQ(tovrin_meas_read(id_, &value, unit), 0);
        EXPECT_STREQ(unit, "OHM");
        return value;
    }

    double temperature() {
        double celsius = -999.0;
        EXPECT_EQ(tovrin_get_temp(id_, &celsius), 0);
        return celsius;
    }

    static double referred_to_20(double ohm, double ppm_per_kelvin, double celsius) {
        return ohm / (1.0 + ppm_per_kelvin * 1e-6 * (celsius - 20.0));
    }

    int id_ = 0;
    std::size_t mark_ = 0;
};

TEST_F(Correction, ManualTemperatureCorrectsWithTheCoefficientLoadedLast) {
    ASSERT_EQ(tovrin_corr_set_tk(id_, 1, 3930), 0);
    ASSERT_EQ(tovrin_corr_set_tk(id_, 4, -250), 0);
    ASSERT_EQ(tovrin_corr_state(id_, 1, 0, 45.5), 0);
    EXPECT_NEAR(reading(), referred_to_20(kPartOhm, -250, 45.5), kPartOhm * 1e-5);
    EXPECT_DOUBLE_EQ(temperature(), 45.5);

    // Loading coefficient 1 again puts it back in use.
    ASSERT_EQ(tovrin_corr_set_tk(id_, 1, 3930), 0);
    EXPECT_NEAR(reading(), referred_to_20(kPartOhm, 3930, 45.5), kPartOhm * 1e-5);
    EXPECT_EQ(query(id_, ":SENS:CORR:TCOM:TCO4?"), "-250");
    EXPECT_EQ(query(id_, ":SENS:CORR?"), "1");

    // Switched off (the temperature source still goes first): the raw resistance.
    ASSERT_EQ(tovrin_corr_state(id_, 0, 0, 45.5), 0);
    EXPECT_NEAR(reading(), kPartOhm, kPartOhm * 1e-5);
    EXPECT_EQ(tovrin_system_error(id_), 0);
}

TEST_F(Correction, AutomaticCompensationUsesTheTestObjectsTemperature) {
    ASSERT_EQ(tovrin_sim_set_temperature(kAddress, 62.0), 0);
    ASSERT_EQ(tovrin_corr_set_tk(id_, 2, 4000), 0);
    // The manual temperature is neither checked nor sent under automatic.
    ASSERT_EQ(tovrin_corr_state(id_, 1, 1, -100.0), 0);
    EXPECT_EQ(received_since_setup(), (Messages{":SENS:CORR:TCOM:TCO2 4000\n",
                                                ":SENS:CORR:TCOM:AUTO 1\n", ":SENS:CORR 1\n"}));
    EXPECT_NEAR(reading(), referred_to_20(kPartOhm, 4000, 62.0), kPartOhm * 1e-5);
    EXPECT_DOUBLE_EQ(temperature(), 62.0);

    // The sensor follows the object: a colder part reads and corrects as such.
    ASSERT_EQ(tovrin_sim_set_temperature(kAddress, 5.25), 0);
    EXPECT_NEAR(reading(), referred_to_20(kPartOhm, 4000, 5.25), kPartOhm * 1e-5);
    EXPECT_DOUBLE_EQ(temperature(), 5.25);
    EXPECT_EQ(received_since_setup().back(), ":SENS:CORR:TCOM:MAN?\n");
}

TEST_F(Correction, AManualTemperatureOutOfRangeIsRefusedAfterTheSourceCommand) {
    for (double celsius : {999.99, -70.01}) {
        SCOPED_TRACE(celsius);
        std::size_t before = received(kAddress).size();
        EXPECT_EQ(tovrin_corr_state(id_, 1, 0, celsius), -4);
        Messages all = received(kAddress);
        EXPECT_EQ(Messages(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
                  (Messages{":SENS:CORR:TCOM:AUTO 0\n"}));
    }
    // The bounds themselves go through; the meter has the temperature.
    ASSERT_EQ(tovrin_corr_state(id_, 1, 0, -70.0), 0);
    EXPECT_DOUBLE_EQ(temperature(), -70.0);
    ASSERT_EQ(tovrin_corr_state(id_, 1, 0, 999.989990234375), 0);
    EXPECT_DOUBLE_EQ(temperature(), 999.99);
    EXPECT_EQ(tovrin_system_error(id_), 0);
}

TEST_F(Correction, TheMeterRefusesATemperatureBeyondItsRangeAsAnExecutionError) {
    ASSERT_EQ(tovrin_corr_state(id_, 1, 0, 30.0), 0);
    ASSERT_EQ(tovrin_send_scpi(id_, ":SENS:CORR:TCOM:MAN 1000"), 0);
    EXPECT_EQ(query(id_, "*ESR?"), "16");
    EXPECT_EQ(tovrin_system_error(id_), -222);
    // The temperature it had stays in use.
    EXPECT_DOUBLE_EQ(temperature(), 30.0);
}

TEST_F(Correction, ACoefficientThatLeavesNoPositiveFactorGivesNoReading) {
    // 1 - 0.05 * (50 - 20) < 0: the corrected value would change its sign.
    ASSERT_EQ(tovrin_corr_set_tk(id_, 1, -50000), 0);
    ASSERT_EQ(tovrin_corr_state(id_, 1, 0, 50.0), 0);
    ASSERT_EQ(tovrin_meas_start(id_), 0);
    ASSERT_EQ(tovrin_sim_advance_clock(1.0), 0);
    // The measurement ran, but ended without a reading.
    int events = std::stoi(query(id_, ":STAT:OPER:EVEN?"));
    EXPECT_EQ(events & tovrin_EOC, 0);
    EXPECT_NE(events & 16, 0);
    EXPECT_EQ(tovrin_system_error(id_), -221);
}

TEST_F(Correction, ResetSwitchesTheCorrectionOffAndClearsTheCoefficients) {
    ASSERT_EQ(tovrin_corr_set_tk(id_, 3, 3930), 0);
    ASSERT_EQ(tovrin_corr_state(id_, 1, 0, 80.0), 0);
    ASSERT_EQ(tovrin_send_scpi(id_, "*RST"), 0);
    EXPECT_EQ(query(id_, ":SENS:CORR?"), "0");
    EXPECT_EQ(query(id_, ":SENS:CORR:TCOM:AUTO?"), "0");
    EXPECT_EQ(query(id_, ":SENS:CORR:TCOM:TCO3?"), "0");
    EXPECT_DOUBLE_EQ(temperature(), 20.0);
}

}  // namespace
}  // namespace tovrin::e2e
