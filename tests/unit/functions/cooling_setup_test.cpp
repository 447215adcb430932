#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/driver_fixture.h"
#include "support/functions_wire_case.h"

namespace tovrin::testing {
namespace {

using Texts = std::vector<std::string>;

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

class CoolingSetup : public FakeRouteTest {};

TEST_F(CoolingSetup, SendsEachTextExactlyWithItsOwnLineFeeds) {
    expect_wire_cases(
        route,
        {
            {"state on", [] { return tovrin_cool_state(1, 1); }, 0, {":CCUR:STATE 1"}},
            {"state off", [] { return tovrin_cool_state(1, 0); }, 0, {":CCUR:STATE 0"}},
            {"delay only", [] { return tovrin_cool_meas_init(1, 0, 2.5); }, 0, {":CCUR:DEL 2.5"}},
            {"clear, then delay",
             [] { return tovrin_cool_meas_init(1, 1, 0.0); },
             0,
             {":CCUR:CLE", ":CCUR:DEL 0"}},
            {"negative delay sent as passed",
             [] { return tovrin_cool_meas_init(1, 0, -3.0); },
             0,
             {":CCUR:DEL -3"}},
            {"cold resistance",
             [] { return tovrin_cool_man_Rk(1, -0.00125); },
             0,
             {":CCUR:CRES -0.00125"}},
            {"cold resistance, small",
             [] { return tovrin_cool_man_Rk(1, 1.5e-7); },
             0,
             {":CCUR:CRES 0.00000015"}},
            {"cold resistance start",
             [] { return tovrin_cool_meas_Rk_start(1); },
             0,
             {":CCUR:CRES:INIT\n"}},
            {"cold resistance stop",
             [] { return tovrin_cool_meas_Rk_stop(1); },
             0,
             {":CCUR:CRES:ABOR\n"}},
            {"measure T1 ignores the value",
             [] { return tovrin_cool_meas_t1(1, 1, kNan); },
             0,
             {"CCUR:BTEM:INIT"}},
            {"enter T1", [] { return tovrin_cool_meas_t1(1, 0, 21.5); }, 0, {":CCUR:BTEM 21.5"}},
            {"measure T2 ignores the value",
             [] { return tovrin_cool_meas_t2(1, 1, 1e300); },
             0,
             {"CCUR:ETEM:INIT"}},
            {"enter T2", [] { return tovrin_cool_meas_t2(1, 0, -40.0); }, 0, {":CCUR:ETEM -40"}},
            {"removal of load", [] { return tovrin_cool_removal_load(1); }, 0, {":CCUR:CHAR OFF"}},
            {"start", [] { return tovrin_cool_meas_start(1); }, 0, {":CCUR:INIT"}},
            {"stop", [] { return tovrin_cool_meas_stop(1); }, 0, {":CCUR:ABOR\n"}},
        });
    // The message exchange adds its line feed after the command's own.
    route.messages.clear();
    ASSERT_EQ(tovrin_cool_meas_Rk_start(1), 0);
    EXPECT_EQ(route.messages, Texts{":CCUR:CRES:INIT\n\n"});
}

TEST_F(CoolingSetup, ArgumentCodesIncludingTheMinusThreeOfTemperatureTwo) {
    expect_wire_cases(route,
                      {
                          {"state 2", [] { return tovrin_cool_state(1, 2); }, -2, {}},
                          {"clear 2", [] { return tovrin_cool_meas_init(1, 2, 1.0); }, -2, {}},
                          {"measureT1 2", [] { return tovrin_cool_meas_t1(1, 2, 0.0); }, -2, {}},
                          {"measureT2 2", [] { return tovrin_cool_meas_t2(1, 2, 0.0); }, -3, {}},
                          {"measureT2 -1", [] { return tovrin_cool_meas_t2(1, -1, 0.0); }, -3, {}},
                          {"T2 id first", [] { return tovrin_cool_meas_t2(0, 2, 0.0); }, -1, {}},
                      });
    double value = 0.0;
    char unit[tovrin_MAX_CMD] = "";
    const std::vector<std::function<int(int)>> all = {
        [](int id) { return tovrin_cool_state(id, 0); },
        [](int id) { return tovrin_cool_meas_init(id, 0, 1.0); },
        [](int id) { return tovrin_cool_man_Rk(id, 1.0); },
        [](int id) { return tovrin_cool_meas_Rk_start(id); },
        [&](int id) { return tovrin_cool_read_RK(id, &value, unit); },
        [](int id) { return tovrin_cool_meas_Rk_stop(id); },
        [](int id) { return tovrin_cool_meas_t1(id, 0, 1.0); },
        [&](int id) { return tovrin_cool_read_t1(id, &value); },
        [](int id) { return tovrin_cool_meas_t2(id, 0, 1.0); },
        [&](int id) { return tovrin_cool_read_t2(id, &value); },
        [](int id) { return tovrin_cool_removal_load(id); },
        [](int id) { return tovrin_cool_meas_start(id); },
        [](int id) { return tovrin_cool_meas_stop(id); },
    };
    route.messages.clear();
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[i](0), -1);
        EXPECT_EQ(all[i](11), -1);
    }
    EXPECT_TRUE(route.messages.empty());
}

// A NaN or an infinity has no text the meter reads as a number: the call
// returns the real's code (the one after the integer checks) and sends
// nothing, not even the memory clear that would come first.
TEST_F(CoolingSetup, NonFiniteRealsAreRefusedWithTheirCodeBeforeAnyCommand) {
    expect_wire_cases(route, real_argument_wire_cases({
                                 {.name = "delay",
                                  .call = [](double v) { return tovrin_cool_meas_init(1, 0, v); },
                                  .finite_value = 12.5,
                                  .finite_texts = {":CCUR:DEL 12.5"},
                                  .code = -3},
                                 {.name = "delay after a clear",
                                  .call = [](double v) { return tovrin_cool_meas_init(1, 1, v); },
                                  .finite_value = 0.5,
                                  .finite_texts = {":CCUR:CLE", ":CCUR:DEL 0.5"},
                                  .code = -3},
                                 {.name = "cold resistance",
                                  .call = [](double v) { return tovrin_cool_man_Rk(1, v); },
                                  .finite_value = 0.0042,
                                  .finite_texts = {":CCUR:CRES 0.0042"},
                                  .code = -2},
                                 {.name = "entered T1",
                                  .call = [](double v) { return tovrin_cool_meas_t1(1, 0, v); },
                                  .finite_value = 22.25,
                                  .finite_texts = {":CCUR:BTEM 22.25"},
                                  .code = -3},
                                 {.name = "entered T2, the code after measureT2's -3",
                                  .call = [](double v) { return tovrin_cool_meas_t2(1, 0, v); },
                                  .finite_value = 85.0,
                                  .finite_texts = {":CCUR:ETEM 85"},
                                  .code = -4},
                             }));
    EXPECT_EQ(core::state.driver_status, -4);

    constexpr double kInf = std::numeric_limits<double>::infinity();
    expect_wire_cases(
        route, {
                   // The integer checks come first.
                   {"clear 2 and NaN", [] { return tovrin_cool_meas_init(1, 2, kNan); }, -2, {}},
                   {"id 0 and NaN", [] { return tovrin_cool_man_Rk(0, kNan); }, -1, {}},
                   {"measureT1 2 and NaN", [] { return tovrin_cool_meas_t1(1, 2, kNan); }, -2, {}},
                   {"measureT2 2 and NaN", [] { return tovrin_cool_meas_t2(1, 2, kNan); }, -3, {}},
                   // A measured temperature does not send the entered one.
                   {"measured T1, +inf",
                    [] { return tovrin_cool_meas_t1(1, 1, kInf); },
                    0,
                    {"CCUR:BTEM:INIT"}},
                   {"measured T2, NaN",
                    [] { return tovrin_cool_meas_t2(1, 1, kNan); },
                    0,
                    {"CCUR:ETEM:INIT"}},
               });
}

TEST_F(CoolingSetup, AFailedClearKeepsTheDelayBack) {
    route.fail_exchange(1, TOVRIN_ERR_WRITE);
    EXPECT_EQ(tovrin_cool_meas_init(1, 1, 5.0), TOVRIN_ERR_WRITE);
    EXPECT_EQ(route.texts(), Texts{":CCUR:CLE"});
}

TEST_F(CoolingSetup, AValueTooLongForTheBufferIsRefusedWith238) {
    expect_wire_cases(
        route,
        {
            {"cold resistance",
             [] { return tovrin_cool_man_Rk(1, 1e200); },
             TOVRIN_ERR_TEXT_TOO_LONG,
             {}},
            {"T1", [] { return tovrin_cool_meas_t1(1, 0, -1e300); }, TOVRIN_ERR_TEXT_TOO_LONG, {}},
            {"clear stays",
             [] { return tovrin_cool_meas_init(1, 1, 1e300); },
             TOVRIN_ERR_TEXT_TOO_LONG,
             {":CCUR:CLE"}},
        });
    EXPECT_EQ(core::state.driver_status, TOVRIN_ERR_TEXT_TOO_LONG);
}

TEST_F(CoolingSetup, ReadsParseTheAnswerAfterASuccessfulQuery) {
    double value = -1.0;
    char unit[tovrin_MAX_CMD] = "old";
    route.answer("CCUR:CRES?", "1.234E-03OHM");
    EXPECT_EQ(tovrin_cool_read_RK(1, &value, unit), 0);
    EXPECT_DOUBLE_EQ(value, 1.234E-03);
    EXPECT_STREQ(unit, "OHM");

    double t1 = -1.0;
    double t2 = -1.0;
    route.answer("CCUR:BTEM?", "2.05E+01CEL");
    route.answer("CCUR:ETEM?", "-5.5CEL");
    EXPECT_EQ(tovrin_cool_read_t1(1, &t1), 0);
    EXPECT_EQ(tovrin_cool_read_t2(1, &t2), 0);
    EXPECT_DOUBLE_EQ(t1, 20.5);
    EXPECT_DOUBLE_EQ(t2, -5.5);
    EXPECT_EQ(route.texts(), (Texts{"CCUR:CRES?", "CCUR:BTEM?", "CCUR:ETEM?"}));

    route.answers.clear();
    route.answer("CCUR:CRES?", "NO DATA");
    EXPECT_EQ(tovrin_cool_read_RK(1, &value, unit), 0);
    EXPECT_TRUE(std::isnan(value));
    EXPECT_STREQ(unit, "");
}

TEST_F(CoolingSetup, AFailedReadLeavesTheOutputs) {
    double value = -1.0;
    char unit[tovrin_MAX_CMD] = "old";
    double t1 = -1.0;
    route.fail_exchange(1, TOVRIN_ERR_READ);
    route.fail_exchange(2, TOVRIN_ERR_EOT);
    EXPECT_EQ(tovrin_cool_read_RK(1, &value, unit), TOVRIN_ERR_READ);
    EXPECT_EQ(tovrin_cool_read_t1(1, &t1), TOVRIN_ERR_EOT);
    EXPECT_EQ(value, -1.0);
    EXPECT_STREQ(unit, "old");
    EXPECT_EQ(t1, -1.0);
}

}  // namespace
}  // namespace tovrin::testing
