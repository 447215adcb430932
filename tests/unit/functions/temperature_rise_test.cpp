// tovrin_cool_temperature_rise: the resistance method against hand
// calculations, and its checks in their order.
#include <limits>

#include "support/driver_fixture.h"

namespace tovrin::testing {
namespace {

using core::state;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kGuard = -999.0;

struct Inputs {
    double r0 = 1.2;
    double cold_resistance = 1.0;
    double cold_temperature = 20.0;
    double coolant_temperature = 25.0;
    double conductor_constant = TOVRIN_CONDUCTOR_COPPER;
};

class TemperatureRise : public FakeBusTest {
protected:
    int rise(const Inputs& in) {
        return tovrin_cool_temperature_rise(in.r0, in.cold_resistance, in.cold_temperature,
                                            in.coolant_temperature, in.conductor_constant, &winding,
                                            &temperature_rise);
    }

    double winding = kGuard;
    double temperature_rise = kGuard;
};

TEST_F(TemperatureRise, FollowsTheResistanceMethod) {
    const struct {
        const char* name;
        Inputs in;
        double winding;
        double rise;
    } cases[] = {
        // 1.2 * (235 + 20) - 235 = 71; 71 - 25 = 46.
        {"copper", {}, 71.0, 46.0},
        // 1.2 * (225 + 20) - 225 = 69.
        {"aluminium", {.conductor_constant = TOVRIN_CONDUCTOR_ALUMINIUM}, 69.0, 44.0},
        // 1.2 * (234.5 + 20) - 234.5 = 70.9.
        {"a constant of the caller's", {.conductor_constant = 234.5}, 70.9, 45.9},
        // 0.005 / 0.004 * (235 + 23) - 235 = 87.5.
        {"milli-ohm winding",
         {.r0 = 0.005,
          .cold_resistance = 0.004,
          .cold_temperature = 23.0,
          .coolant_temperature = 30.0},
         87.5,
         57.5},
        // Cooler than the coolant: a negative rise, as it is.
        {"below the coolant", {.r0 = 1.0, .coolant_temperature = 30.0}, 20.0, -10.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(rise(c.in), 0);
        EXPECT_EQ(state.driver_status, 0);
        EXPECT_NEAR(winding, c.winding, 1e-9);
        EXPECT_NEAR(temperature_rise, c.rise, 1e-9);
    }
}

TEST_F(TemperatureRise, ChecksRunInTheirOrderAndWriteNothing) {
    const struct {
        const char* name;
        Inputs in;
        int code;
    } cases[] = {
        {"R0 NaN", {.r0 = kNaN}, -1},
        {"R0 zero", {.r0 = 0.0}, -1},
        {"R0 negative", {.r0 = -1.2}, -1},
        {"R0 infinite", {.r0 = kInf}, -1},
        {"cold resistance zero", {.cold_resistance = 0.0}, -2},
        {"cold resistance infinite", {.cold_resistance = kInf}, -2},
        {"cold temperature NaN", {.cold_temperature = kNaN}, -3},
        {"coolant temperature infinite", {.coolant_temperature = -kInf}, -4},
        {"conductor constant zero", {.conductor_constant = 0.0}, -5},
        {"conductor constant negative", {.conductor_constant = -235.0}, -5},
        {"conductor constant NaN", {.conductor_constant = kNaN}, -5},
        {"cold temperature at -k", {.cold_temperature = -235.0}, -3},
        {"cold temperature below -k", {.cold_temperature = -300.0}, -3},
        {"R0 before the constant", {.r0 = kNaN, .conductor_constant = kNaN}, -1},
        {"the constant before the cold temperature's bound",
         {.cold_temperature = -300.0, .conductor_constant = 0.0},
         -5},
        {"winding temperature beyond a double", {.r0 = 1e300, .cold_resistance = 1e-300}, -2},
        {"rise beyond a double",
         {.r0 = 1e306, .coolant_temperature = -1.7e308, .conductor_constant = 1.0},
         -4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        winding = temperature_rise = kGuard;
        EXPECT_EQ(rise(c.in), c.code);
        EXPECT_EQ(state.driver_status, c.code);
        EXPECT_EQ(winding, kGuard);
        EXPECT_EQ(temperature_rise, kGuard);
    }
}

}  // namespace
}  // namespace tovrin::testing
