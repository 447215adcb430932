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

class DisplaySystem : public FakeRouteTest {};

TEST_F(DisplaySystem, CommandsAndArgumentCodesWithTheirDepartures) {
    expect_wire_cases(
        route,
        {
            {"display on", [] { return tovrin_disp_enable(1, 1); }, 0, {":DISP:ENAB 1\n"}},
            {"display off", [] { return tovrin_disp_enable(1, 0); }, 0, {":DISP:ENAB 0\n"}},
            {"display 2 is -1", [] { return tovrin_disp_enable(1, 2); }, -1, {}},
            {"display id 11", [] { return tovrin_disp_enable(11, 1); }, -1, {}},
            {"contrast 0", [] { return tovrin_disp_contrast(1, 0.0); }, 0, {":DISP:CONT 0"}},
            {"contrast 1", [] { return tovrin_disp_contrast(1, 1.0); }, 0, {":DISP:CONT 1"}},
            {"contrast 0.35", [] { return tovrin_disp_contrast(1, 0.35); }, 0, {":DISP:CONT 0.35"}},
            {"contrast just above 1",
             [] { return tovrin_disp_contrast(1, std::nextafter(1.0, 2.0)); },
             -2,
             {}},
            {"contrast negative", [] { return tovrin_disp_contrast(1, -0.01); }, -2, {}},
            {"contrast NaN", [] { return tovrin_disp_contrast(1, kNan); }, -2, {}},
            {"contrast id first", [] { return tovrin_disp_contrast(0, kNan); }, -1, {}},
            {"outputs: TTLTRG0 is pin 21, first",
             [] { return tovrin_system_output(1, 1, 0); },
             0,
             {":OUTP:TTLTRG0:LEVEL 0", ":OUTP:TTLTRG1:LEVEL 1"}},
            {"outputs both high",
             [] { return tovrin_system_output(1, 1, 1); },
             0,
             {":OUTP:TTLTRG0:LEVEL 1", ":OUTP:TTLTRG1:LEVEL 1"}},
            {"pin3 2", [] { return tovrin_system_output(1, 2, 0); }, -2, {}},
            {"pin21 2", [] { return tovrin_system_output(1, 0, 2); }, -3, {}},
            {"outputs id 0", [] { return tovrin_system_output(0, 2, 2); }, -1, {}},
            {"keyboard measure-only, locked",
             [] { return tovrin_system_keyboard(1, 1, 2); },
             0,
             {":SYST:KEYB:ACC MEAS", ":SYST:KLOC 1\n"}},
            {"keyboard full, unlocked",
             [] { return tovrin_system_keyboard(1, 0, 0); },
             0,
             {":SYST:KEYB:ACC FULL", ":SYST:KLOC 0\n"}},
            {"keyboard ranges",
             [] { return tovrin_system_keyboard(1, 1, 1); },
             0,
             {":SYST:KEYB:ACC RANG", ":SYST:KLOC 1\n"}},
            {"access checked before state", [] { return tovrin_system_keyboard(1, 5, 7); }, -2, {}},
            {"state bad, access good", [] { return tovrin_system_keyboard(1, 5, 1); }, -3, {}},
            {"access -1", [] { return tovrin_system_keyboard(1, 0, -1); }, -2, {}},
            {"keyboard id 11", [] { return tovrin_system_keyboard(11, 5, 7); }, -1, {}},
            {"beeper on", [] { return tovrin_system_buzzer(1, 1); }, 0, {":SYSTEM:BEEPER 1"}},
            {"beeper off", [] { return tovrin_system_buzzer(10, 0); }, 0, {":SYSTEM:BEEPER 0"}},
            {"beeper 2", [] { return tovrin_system_buzzer(1, 2); }, -2, {}},
            {"beeper id 0", [] { return tovrin_system_buzzer(0, 1); }, -1, {}},
        });
}

TEST_F(DisplaySystem, AFailedSecondCommandLeavesTheFirstInEffect) {
    route.fail_exchange(2, TOVRIN_ERR_WRITE);
    route.fail_exchange(4, TOVRIN_ERR_NAK_LIMIT);
    EXPECT_EQ(tovrin_system_output(1, 1, 0), TOVRIN_ERR_WRITE);
    EXPECT_EQ(tovrin_system_keyboard(1, 1, 2), TOVRIN_ERR_NAK_LIMIT);
    EXPECT_EQ(core::state.driver_status, TOVRIN_ERR_NAK_LIMIT);
    EXPECT_EQ(route.texts(), (Texts{":OUTP:TTLTRG0:LEVEL 0", ":OUTP:TTLTRG1:LEVEL 1",
                                    ":SYST:KEYB:ACC MEAS", ":SYST:KLOC 1\n"}));
}

}  // namespace
}  // namespace tovrin::testing
