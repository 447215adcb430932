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
