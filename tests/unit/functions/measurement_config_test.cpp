#include <string>
#include <vector>

#include "support/driver_fixture.h"
#include "support/functions_wire_case.h"

namespace tovrin::testing {
namespace {

class MeasurementConfig : public FakeRouteTest {};

TEST_F(MeasurementConfig, SendsEachFunctionsCommandsInOrderWithTheArgumentCodes) {
    expect_wire_cases(
        route,
        {
            {"sequence, lowest values",
             [] { return tovrin_config_meas_sequence(1, TOVRIN_FREQ_16HZ, 1, 1, 1); },
             0,
             {":SENSE:LFR 16.7", ":SENSE:RES:APER 1", ":SENSE:RES:AVER 1", ":SENSE:RES:PAUS 1"}},
            {"sequence, highest values",
             [] { return tovrin_config_meas_sequence(10, TOVRIN_FREQ_60HZ, 9, 255, 255); },
             0,
             {":SENSE:LFR 60", ":SENSE:RES:APER 9", ":SENSE:RES:AVER 255", ":SENSE:RES:PAUS 255"}},
            {"sequence, 50 Hz",
             [] { return tovrin_config_meas_sequence(1, TOVRIN_FREQ_50HZ, 4, 16, 32); },
             0,
             {":SENSE:LFR 50", ":SENSE:RES:APER 4", ":SENSE:RES:AVER 16", ":SENSE:RES:PAUS 32"}},
            {"mode, single, auto range, low",
             [] { return tovrin_config_meas_mode(1, TOVRIN_MODE_SINGLE, 0, TOVRIN_RESOL_LOW); },
             0,
             {":INIT:CONT 0", ":SENSE:RES:RANG:AUTO ON", ":SENSE:RES:RES MIN"}},
            {"mode, repetition, 20k, high",
             [] {
                 return tovrin_config_meas_mode(1, TOVRIN_MODE_REPETITION, TOVRIN_RANGE_20K,
                                                TOVRIN_RESOL_HIGH);
             },
             0,
             {":INIT:CONT 1", ":SENSE:RES:RANG 10KOHM", ":SENSE:RES:RES MAX"}},
            {"mode, medium resolution",
             [] { return tovrin_config_meas_mode(1, 0, TOVRIN_RANGE_2m, TOVRIN_RESOL_MEDIUM); },
             0,
             {":INIT:CONT 0", ":SENSE:RES:RANG 1MOHM", ":SENSE:RES:RES DEF"}},
            {"current, unipolar small ohmic",
             [] { return tovrin_config_meas_current(1, 0, 0, 0); },
             0,
             {":SOUR:FUNC SQU", ":SOUR:CURR:REF:STAT OFF", ":SOUR:CURR MIN",
              ":SENS:RES:LOAD REAL"}},
            {"current, bipolar medium inductive",
             [] { return tovrin_config_meas_current(1, 1, 1, 1); },
             0,
             {":SOUR:FUNC PULSE", ":SOUR:CURR:REF:STAT OFF", ":SOUR:CURR DEF",
              ":SENS:RES:LOAD COMP"}},
            {"current, constant large",
             [] { return tovrin_config_meas_current(1, 2, 2, 0); },
             0,
             {":SOUR:FUNC CONS", ":SOUR:CURR:REF:STAT OFF", ":SOUR:CURR MAX",
              ":SENS:RES:LOAD REAL"}},
            {"grounding intern",
             [] { return tovrin_config_meas_grounding(1, TOVRIN_GROUND_INTERN); },
             0,
             {":INPUT:LOW GROUND"}},
            {"grounding float, never a load command",
             [] { return tovrin_config_meas_grounding(1, TOVRIN_GROUND_FLOAT); },
             0,
             {":INPUT:LOW FLOAT"}},
        });
}

TEST_F(MeasurementConfig, EveryRangeSendsItsOwnCommand) {
    const std::vector<std::string> range_texts = {
        ":SENSE:RES:RANG:AUTO ON", ":SENSE:RES:RANG 100UOHM", ":SENSE:RES:RANG 1MOHM",
        ":SENSE:RES:RANG 10MOHM",  ":SENSE:RES:RANG 100MOHM", ":SENSE:RES:RANG 1OHM",
        ":SENSE:RES:RANG 10OHM",   ":SENSE:RES:RANG 100OHM",  ":SENSE:RES:RANG 1KOHM",
        ":SENSE:RES:RANG 10KOHM",
    };
    for (int range = 0; range < static_cast<int>(range_texts.size()); ++range) {
        SCOPED_TRACE(range);
        route.messages.clear();
        ASSERT_EQ(tovrin_config_meas_mode(1, 0, range, 0), 0);
        ASSERT_EQ(route.texts().size(), 3u);
        EXPECT_EQ(route.texts()[1], range_texts[static_cast<std::size_t>(range)]);
    }
}

TEST_F(MeasurementConfig, TheFirstFailingCheckEndsTheCallBeforeAnythingIsSent) {
    expect_wire_cases(
        route,
        {
            {"sequence id 0", [] { return tovrin_config_meas_sequence(0, 0, 1, 1, 1); }, -1, {}},
            {"sequence id 11", [] { return tovrin_config_meas_sequence(11, 0, 1, 1, 1); }, -1, {}},
            {"sequence id first",
             [] { return tovrin_config_meas_sequence(0, 3, 0, 0, 0); },
             -1,
             {}},
            {"frequency 3", [] { return tovrin_config_meas_sequence(1, 3, 1, 1, 1); }, -2, {}},
            {"frequency -1", [] { return tovrin_config_meas_sequence(1, -1, 1, 1, 1); }, -2, {}},
            {"frequency before averaging",
             [] { return tovrin_config_meas_sequence(1, 3, 1, 0, 1); },
             -2,
             {}},
            {"time_base 0", [] { return tovrin_config_meas_sequence(1, 0, 0, 1, 1); }, -3, {}},
            {"time_base 10", [] { return tovrin_config_meas_sequence(1, 0, 10, 1, 1); }, -3, {}},
            {"averaging 0", [] { return tovrin_config_meas_sequence(1, 0, 1, 0, 1); }, -4, {}},
            {"averaging 256", [] { return tovrin_config_meas_sequence(1, 0, 1, 256, 1); }, -4, {}},
            {"pause 0", [] { return tovrin_config_meas_sequence(1, 0, 1, 1, 0); }, -5, {}},
            {"pause 256", [] { return tovrin_config_meas_sequence(1, 0, 1, 1, 256); }, -5, {}},
            {"mode id 11", [] { return tovrin_config_meas_mode(11, 0, 0, 0); }, -1, {}},
            {"measurementMode 2", [] { return tovrin_config_meas_mode(1, 2, 0, 0); }, -2, {}},
            {"range 10", [] { return tovrin_config_meas_mode(1, 0, 10, 0); }, -3, {}},
            {"range -1", [] { return tovrin_config_meas_mode(1, 0, -1, 0); }, -3, {}},
            {"resolution 3", [] { return tovrin_config_meas_mode(1, 0, 0, 3); }, -4, {}},
            {"current id 0", [] { return tovrin_config_meas_current(0, 0, 0, 0); }, -1, {}},
            {"currentShape 3", [] { return tovrin_config_meas_current(1, 3, 0, 0); }, -2, {}},
            {"currentLevel 3", [] { return tovrin_config_meas_current(1, 0, 3, 0); }, -3, {}},
            {"loading 2", [] { return tovrin_config_meas_current(1, 0, 0, 2); }, -4, {}},
            {"grounding id 11", [] { return tovrin_config_meas_grounding(11, 0); }, -1, {}},
            {"measurementGround 2", [] { return tovrin_config_meas_grounding(1, 2); }, -2, {}},
            {"measurementGround -1", [] { return tovrin_config_meas_grounding(1, -1); }, -2, {}},
        });
}

TEST_F(MeasurementConfig, AFailedSendEndsTheSequenceWithItsCode) {
    route.fail_exchange(2, TOVRIN_ERR_WRITE);
    EXPECT_EQ(tovrin_config_meas_current(1, 0, 0, 0), TOVRIN_ERR_WRITE);
    EXPECT_EQ(core::state.driver_status, TOVRIN_ERR_WRITE);
    EXPECT_EQ(route.texts(),
              (std::vector<std::string>{":SOUR:FUNC SQU", ":SOUR:CURR:REF:STAT OFF"}));
}

TEST_F(MeasurementConfig, AFailedFirstSendStopsTheFormattedCommandsToo) {
    route.fail_exchange(1, TOVRIN_ERR_NAK_LIMIT);
    EXPECT_EQ(tovrin_config_meas_sequence(1, 1, 5, 10, 10), TOVRIN_ERR_NAK_LIMIT);
    EXPECT_EQ(route.texts(), std::vector<std::string>{":SENSE:LFR 50"});
}

TEST_F(MeasurementConfig, AClosedSlotIsRefusedByTheExchange) {
    route.open_slots = {2};
    EXPECT_EQ(tovrin_config_meas_grounding(1, 0), TOVRIN_ERR_NOT_OPEN);
    EXPECT_TRUE(route.messages.empty());
}

}  // namespace
}  // namespace tovrin::testing
