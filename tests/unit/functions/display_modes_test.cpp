#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "support/driver_fixture.h"
#include "support/functions_wire_case.h"

namespace tovrin::testing {
namespace {

using Texts = std::vector<std::string>;

class DisplayModes : public FakeRouteTest {};

// Distinct values, so that each data command shows which argument it took.
int switch_on(int mode) {
    return tovrin_disp_mode(1, 1, mode, /*nominalOhm=*/100.0, /*lenghtmft=*/2.5,
                            /*crossSectionmm2=*/1.5, /*densitygcm3=*/8.9, /*massg=*/12.25,
                            /*measLenghtm=*/0.75);
}

Texts framed(Texts middle) {
    Texts texts = {":CALC:STATE OFF"};
    texts.insert(texts.end(), middle.begin(), middle.end());
    texts.push_back(":CALC:STATE ON\n");
    return texts;
}

TEST_F(DisplayModes, EachModeSendsItsCalculationAndDataInOrder) {
    const Texts by_mass = {":TRACE:DATA MASS,12.25", ":TRACE:DATA LENGTH2,2.5",
                           ":TRACE:DATA LENGTH3,0.75", ":TRACE:DATA DENSITY,8.9"};
    const Texts by_area = {":TRACE:DATA LENGTH1,2.5", ":TRACE:DATA AREA,1.5"};
    auto with = [](const std::string& calculation, const Texts& data) {
        Texts middle = {calculation};
        middle.insert(middle.end(), data.begin(), data.end());
        return framed(middle);
    };
    expect_wire_cases(route,
                      {
                          {"0", [] { return switch_on(0); }, 0,
                           with(":CALC:MATH R/LENGTH0[M]", {":TRACE:DATA LENGTH0,2.5\n"})},
                          {"1", [] { return switch_on(1); }, 0,
                           with(":CALC:MATH R/LENGTH0[KM]", {":TRACE:DATA LENGTH0,2.5\n"})},
                          {"2", [] { return switch_on(2); }, 0,
                           with(":CALC:MATH R/LENGTH0[10FT]", {":TRACE:DATA LENGTH0,2.5\n"})},
                          {"3", [] { return switch_on(3); }, 0,
                           with(":CALC:MATH R/LENGTH0[KFT]", {":TRACE:DATA LENGTH0,2.5\n"})},
                          {"4, one percent sign", [] { return switch_on(4); }, 0,
                           with(":CALC:MATH DELTA%", {":TRACE:DATA NOMINAL,100\n"})},
                          {"5", [] { return switch_on(5); }, 0, with(":CALC:MATH RHO1", by_area)},
                          {"6", [] { return switch_on(6); }, 0, with(":CALC:MATH RHO2", by_mass)},
                          {"7", [] { return switch_on(7); }, 0, with(":CALC:MATH GAMMA1", by_area)},
                          {"8", [] { return switch_on(8); }, 0, with(":CALC:MATH GAMMA2", by_mass)},
                      });
}

TEST_F(DisplayModes, SwitchingOffSendsOnlyTheOffCommand) {
    expect_wire_cases(
        route,
        {
            {"off",
             [] { return tovrin_disp_mode(1, 0, 8, 1, 2, 3, 4, 5, 6); },
             0,
             {":CALC:STATE OFF"}},
            {"off ignores huge values",
             [] { return tovrin_disp_mode(1, 0, 0, 1e300, 1e300, 1e300, 1e300, 1e300, 1e300); },
             0,
             {":CALC:STATE OFF"}},
            {"mode 9 checked even when off",
             [] { return tovrin_disp_mode(1, 0, 9, 0, 0, 0, 0, 0, 0); },
             -3,
             {}},
            {"mode -1", [] { return tovrin_disp_mode(1, 1, -1, 0, 0, 0, 0, 0, 0); }, -3, {}},
            {"state 2", [] { return tovrin_disp_mode(1, 2, 0, 0, 0, 0, 0, 0, 0); }, -2, {}},
            {"id 0", [] { return tovrin_disp_mode(0, 2, 9, 0, 0, 0, 0, 0, 0); }, -1, {}},
            {"id 11", [] { return tovrin_disp_mode(11, 1, 0, 0, 0, 0, 0, 0, 0); }, -1, {}},
        });
}

TEST_F(DisplayModes, ValuesAreSentAsPassedAndUnusedOnesHaveNoEffect) {
    expect_wire_cases(
        route,
        {
            {"negative and tiny",
             [] { return tovrin_disp_mode(1, 1, 5, 1e300, -3.0, 1.5e-7, 1e300, 1e300, 1e300); }, 0,
             framed({":CALC:MATH RHO1", ":TRACE:DATA LENGTH1,-3", ":TRACE:DATA AREA,0.00000015"})},
            {"zero nominal",
             [] { return tovrin_disp_mode(1, 1, 4, 0.0, 1e300, 1e300, 1e300, 1e300, 1e300); }, 0,
             framed({":CALC:MATH DELTA%", ":TRACE:DATA NOMINAL,0\n"})},
        });
}

// switch_on's values with v in place of real argument `which` (0 nominalOhm
// .. 5 measLenghtm, in parameter order).
std::function<int(double)> switch_on_with(int mode, int which) {
    return [=](double v) {
        double values[] = {100.0, 2.5, 1.5, 8.9, 12.25, 0.75};
        values[which] = v;
        return tovrin_disp_mode(1, 1, mode, values[0], values[1], values[2], values[3], values[4],
                                values[5]);
    };
}

// Every datum a mode sends must be finite: a NaN or an infinity returns its
// code (after displayMode's -3, in parameter order) and nothing is sent, not
// even ":CALC:STATE OFF".
TEST_F(DisplayModes, NonFiniteDataTheModeSendsAreRefusedBeforeAnyCommand) {
    const Texts by_mass =
        framed({":CALC:MATH RHO2", ":TRACE:DATA MASS,12.25", ":TRACE:DATA LENGTH2,2.5",
                ":TRACE:DATA LENGTH3,0.75", ":TRACE:DATA DENSITY,8.9"});
    const Texts by_area =
        framed({":CALC:MATH GAMMA1", ":TRACE:DATA LENGTH1,2.5", ":TRACE:DATA AREA,1.5"});
    expect_wire_cases(
        route,
        real_argument_wire_cases({
            {.name = "length per metre",
             .call = switch_on_with(0, 1),
             .finite_value = 2.5,
             .finite_texts = framed({":CALC:MATH R/LENGTH0[M]", ":TRACE:DATA LENGTH0,2.5\n"}),
             .code = -5},
            {.name = "nominal of DELTA%",
             .call = switch_on_with(4, 0),
             .finite_value = 100.0,
             .finite_texts = framed({":CALC:MATH DELTA%", ":TRACE:DATA NOMINAL,100\n"}),
             .code = -4},
            {.name = "length of GAMMA1",
             .call = switch_on_with(7, 1),
             .finite_value = 2.5,
             .finite_texts = by_area,
             .code = -5},
            {.name = "area of GAMMA1",
             .call = switch_on_with(7, 2),
             .finite_value = 1.5,
             .finite_texts = by_area,
             .code = -6},
            {.name = "density of RHO2",
             .call = switch_on_with(6, 3),
             .finite_value = 8.9,
             .finite_texts = by_mass,
             .code = -7},
            {.name = "mass of RHO2",
             .call = switch_on_with(6, 4),
             .finite_value = 12.25,
             .finite_texts = by_mass,
             .code = -8},
            {.name = "measuring length of RHO2",
             .call = switch_on_with(6, 5),
             .finite_value = 0.75,
             .finite_texts = by_mass,
             .code = -9},
        }));

    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    expect_wire_cases(
        route, {
                   // Parameter order, not the order sent: mass goes out first.
                   {"density before mass",
                    [] { return tovrin_disp_mode(1, 1, 8, 0, 2.5, 0, kNan, kInf, 0.75); },
                    -7,
                    {}},
                   {"integers first",
                    [] { return tovrin_disp_mode(1, 1, 9, kNan, kNan, kNan, kNan, kNan, kNan); },
                    -3,
                    {}},
                   // What the mode does not send is not checked.
                   {"unused data",
                    [] { return tovrin_disp_mode(1, 1, 4, 0.5, kNan, kInf, -kInf, kNan, kNan); }, 0,
                    framed({":CALC:MATH DELTA%", ":TRACE:DATA NOMINAL,0.5\n"})},
                   {"off",
                    [] { return tovrin_disp_mode(1, 0, 6, kNan, kNan, kNan, kNan, kNan, kNan); },
                    0,
                    {":CALC:STATE OFF"}},
               });
}

TEST_F(DisplayModes, AFailureOnTheWayLeavesTheCalculationOff) {
    route.fail_exchange(4, TOVRIN_ERR_WRITE);
    EXPECT_EQ(switch_on(6), TOVRIN_ERR_WRITE);
    EXPECT_EQ(route.texts(), (Texts{":CALC:STATE OFF", ":CALC:MATH RHO2", ":TRACE:DATA MASS,12.25",
                                    ":TRACE:DATA LENGTH2,2.5"}));
}

TEST_F(DisplayModes, AValueTooLongForTheBufferEndsTheCallWith238) {
    EXPECT_EQ(tovrin_disp_mode(1, 1, 7, 0.0, 2.0, -1e300, 0.0, 0.0, 0.0), TOVRIN_ERR_TEXT_TOO_LONG);
    EXPECT_EQ(route.texts(),
              (Texts{":CALC:STATE OFF", ":CALC:MATH GAMMA1", ":TRACE:DATA LENGTH1,2"}));
}

}  // namespace
}  // namespace tovrin::testing
