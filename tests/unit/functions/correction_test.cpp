#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/driver_fixture.h"
#include "support/functions_wire_case.h"

namespace tovrin::testing {
namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

class Correction : public FakeRouteTest {};

TEST_F(Correction, CoefficientsGoOutWithNumberAndSignedValue) {
    expect_wire_cases(route,
                      {
                          {"first",
                           [] { return tovrin_corr_set_tk(1, 1, 3930); },
                           0,
                           {":SENS:CORR:TCOM:TCO1 3930"}},
                          {"tenth, negative",
                           [] { return tovrin_corr_set_tk(10, 10, -150); },
                           0,
                           {":SENS:CORR:TCOM:TCO10 -150"}},
                          {"number 0", [] { return tovrin_corr_set_tk(1, 0, 5); }, -2, {}},
                          {"number 11", [] { return tovrin_corr_set_tk(1, 11, 5); }, -2, {}},
                          {"id before number", [] { return tovrin_corr_set_tk(0, 0, 5); }, -1, {}},
                          {"id 11", [] { return tovrin_corr_set_tk(11, 1, 5); }, -1, {}},
                      });
}

TEST_F(Correction, TheManualTemperatureIsCheckedAfterTheSourceCommand) {
    const std::string manual = ":SENS:CORR:TCOM:AUTO 0";
    expect_wire_cases(
        route, {
                   {"lower bound",
                    [] { return tovrin_corr_state(1, 1, 0, -70.0); },
                    0,
                    {manual, ":SENS:CORR:TCOM:MAN -70", ":SENS:CORR 1"}},
                   {"upper bound, the float nearest 999.99",
                    [] { return tovrin_corr_state(1, 1, 0, 999.989990234375); },
                    0,
                    {manual, ":SENS:CORR:TCOM:MAN 999.989990234375", ":SENS:CORR 1"}},
                   {"switching off still sends the temperature",
                    [] { return tovrin_corr_state(1, 0, 0, 23.5); },
                    0,
                    {manual, ":SENS:CORR:TCOM:MAN 23.5", ":SENS:CORR 0"}},
                   {"just below", [] { return tovrin_corr_state(1, 1, 0, -70.01); }, -4, {manual}},
                   {"999.99 is above the bound",
                    [] { return tovrin_corr_state(1, 1, 0, 999.99); },
                    -4,
                    {manual}},
                   {"NaN", [] { return tovrin_corr_state(1, 1, 0, kNan); }, -4, {manual}},
                   {"automatic takes any value",
                    [] { return tovrin_corr_state(1, 1, 1, -100.0); },
                    0,
                    {":SENS:CORR:TCOM:AUTO 1", ":SENS:CORR 1"}},
                   {"automatic takes NaN",
                    [] { return tovrin_corr_state(1, 0, 1, kNan); },
                    0,
                    {":SENS:CORR:TCOM:AUTO 1", ":SENS:CORR 0"}},
                   {"automatic takes a huge value",
                    [] { return tovrin_corr_state(1, 1, 1, 1e300); },
                    0,
                    {":SENS:CORR:TCOM:AUTO 1", ":SENS:CORR 1"}},
                   {"id 0", [] { return tovrin_corr_state(0, 1, 0, kNan); }, -1, {}},
                   {"state 2", [] { return tovrin_corr_state(1, 2, 0, 20.0); }, -2, {}},
                   {"type 2", [] { return tovrin_corr_state(1, 1, 2, 20.0); }, -3, {}},
                   {"type -1", [] { return tovrin_corr_state(1, 1, -1, 20.0); }, -3, {}},
               });
}

TEST_F(Correction, AFailedSendStopsTheSequence) {
    route.fail_exchange(2, TOVRIN_ERR_WRITE);
    EXPECT_EQ(tovrin_corr_state(1, 1, 0, 20.0), TOVRIN_ERR_WRITE);
    EXPECT_EQ(route.texts(),
              (std::vector<std::string>{":SENS:CORR:TCOM:AUTO 0", ":SENS:CORR:TCOM:MAN 20"}));
}

TEST_F(Correction, TheTemperatureIsReadBackOnlyAfterASuccessfulExchange) {
    double temperature = -1.0;
    route.answer(":SENS:CORR:TCOM:MAN?", "2.35E+01CEL");
    EXPECT_EQ(tovrin_get_temp(1, &temperature), 0);
    EXPECT_DOUBLE_EQ(temperature, 23.5);
    EXPECT_EQ(route.texts(), std::vector<std::string>{":SENS:CORR:TCOM:MAN?"});

    route.answers.clear();
    route.answer(":SENS:CORR:TCOM:MAN?", "");
    EXPECT_EQ(tovrin_get_temp(1, &temperature), 0);
    EXPECT_TRUE(std::isnan(temperature));

    temperature = -1.0;
    route.fail_exchange(3, TOVRIN_ERR_READ);
    EXPECT_EQ(tovrin_get_temp(1, &temperature), TOVRIN_ERR_READ);
    EXPECT_EQ(temperature, -1.0);
    EXPECT_EQ(tovrin_get_temp(11, &temperature), -1);
    EXPECT_EQ(route.messages.size(), 3u);
}

}  // namespace
}  // namespace tovrin::testing
