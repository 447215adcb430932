// Configure, start and read against the simulated meter through the real
// driver: the readings of the simulated test object in every range, auto
// range, repeated measurement, and the errors of the measurement wait.
#include <cmath>
#include <string>
#include <vector>

#include "e2e/sim_session.h"

namespace tovrin::e2e {
namespace {

using Messages = std::vector<std::string>;

class Measurement : public SimSession {
protected:
    // Messages after the open's identification and enables.
    std::vector<std::string> received_after_open(int address) {
        Messages all = received(address);
        return Messages(all.begin() + 4, all.end());
    }

    int read(int id, double& value, std::string& unit) {
        char buffer[tovrin_MAX_CMD] = "untouched";
        int status = tovrin_meas_read(id, &value, buffer);
        unit = buffer;
        return status;
    }
};

TEST_F(Measurement, ConfigurationReachesTheMeterAsSent) {
    int id = open_gpib(5);
    ASSERT_EQ(tovrin_config_meas_sequence(id, TOVRIN_FREQ_60HZ, 2, 4, 3), 0);
    ASSERT_EQ(tovrin_config_meas_mode(id, TOVRIN_MODE_SINGLE, TOVRIN_RANGE_20m, TOVRIN_RESOL_HIGH),
              0);
    ASSERT_EQ(tovrin_config_meas_current(id, 2, TOVRIN_CURRENT_LARGE, TOVRIN_LOADING_INDUCTIVE),
              0);
    ASSERT_EQ(tovrin_config_meas_grounding(id, TOVRIN_GROUND_FLOAT), 0);
    EXPECT_EQ(received_after_open(5),
              (Messages{":SENSE:LFR 60\n", ":SENSE:RES:APER 2\n", ":SENSE:RES:AVER 4\n",
                        ":SENSE:RES:PAUS 3\n", ":INIT:CONT 0\n", ":SENSE:RES:RANG 10MOHM\n",
                        ":SENSE:RES:RES MAX\n", ":SOUR:FUNC CONS\n", ":SOUR:CURR:REF:STAT OFF\n",
                        ":SOUR:CURR MAX\n", ":SENS:RES:LOAD COMP\n", ":INPUT:LOW FLOAT\n"}));
    // Every setting was taken: no error queued.
    EXPECT_EQ(tovrin_system_error(id), 0);
}

struct RangeCase {
    int range;
    double full_scale_ohm;
};

TEST_F(Measurement, ReadsTheTestObjectInEveryRangeWithItsUnit) {
    const RangeCase cases[] = {
        {TOVRIN_RANGE_200u, 200e-6}, {TOVRIN_RANGE_2m, 2e-3}, {TOVRIN_RANGE_20m, 20e-3},
        {TOVRIN_RANGE_200m, 200e-3}, {TOVRIN_RANGE_2, 2.0},   {TOVRIN_RANGE_20, 20.0},
        {TOVRIN_RANGE_200, 200.0},   {TOVRIN_RANGE_2K, 2e3},  {TOVRIN_RANGE_20K, 20e3},
    };
    int id = open_gpib(5);
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.full_scale_ohm);
        double ohm = 0.7531 * c.full_scale_ohm;
        ASSERT_EQ(tovrin_sim_set_resistance(5, ohm), 0);
        ASSERT_EQ(tovrin_config_meas_mode(id, TOVRIN_MODE_SINGLE, c.range, TOVRIN_RESOL_HIGH), 0);
        ASSERT_EQ(tovrin_meas_start(id), 0);
        double value = 0;
        std::string unit;
        ASSERT_EQ(read(id, value, unit), 0);
        EXPECT_EQ(unit, "OHM");
        EXPECT_NEAR(value, ohm, ohm * 1e-4);
    }
}

TEST_F(Measurement, AutoRangeReadsAcrossTheScale) {
    int id = open_gpib(5);
    ASSERT_EQ(tovrin_config_meas_mode(id, TOVRIN_MODE_SINGLE, TOVRIN_AUTO_RANGE, TOVRIN_RESOL_HIGH),
              0);
    for (double ohm : {150e-6, 0.42, 15.0e3}) {
        ASSERT_EQ(tovrin_sim_set_resistance(5, ohm), 0);
        ASSERT_EQ(tovrin_meas_start(id), 0);
        double value = 0;
        std::string unit;
        ASSERT_EQ(read(id, value, unit), 0) << ohm;
        EXPECT_NEAR(value, ohm, ohm * 1e-4);
    }
}

TEST_F(Measurement, RepeatedMeasurementNeedsOneStart) {
    int id = open_gpib(5);
    ASSERT_EQ(tovrin_config_meas_mode(id, TOVRIN_MODE_REPETITION, TOVRIN_RANGE_2m,
                                      TOVRIN_RESOL_MEDIUM),
              0);
    ASSERT_EQ(tovrin_meas_start(id), 0);
    for (double ohm : {1.0e-3, 1.5e-3, 0.5e-3}) {
        ASSERT_EQ(tovrin_sim_set_resistance(5, ohm), 0);
        double value = 0;
        std::string unit;
        ASSERT_EQ(read(id, value, unit), 0);
        // A reading already running when the object changed may show the
        // old value; the next one shows the new.
        if (std::fabs(value - ohm) > ohm * 1e-3) {
            ASSERT_EQ(read(id, value, unit), 0);
        }
        EXPECT_NEAR(value, ohm, ohm * 1e-3);
    }
    ASSERT_EQ(tovrin_meas_stop(id), 0);
    Messages after = received_after_open(5);
    int starts = 0;
    for (const std::string& message : after) starts += message == ":INIT\n" ? 1 : 0;
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(after.back(), ":ABORT\n");
}

TEST_F(Measurement, AReadingBeyondTheRangeIsADeviceErrorAndAbortsTheMeasurement) {
    int id = open_gpib(5);
    ASSERT_EQ(tovrin_config_meas_mode(id, TOVRIN_MODE_SINGLE, TOVRIN_RANGE_2m, TOVRIN_RESOL_HIGH),
              0);
    ASSERT_EQ(tovrin_sim_set_resistance(5, 5e-3), 0);
    ASSERT_EQ(tovrin_meas_start(id), 0);
    double value = 42.0;
    std::string unit;
    int status = read(id, value, unit);
    EXPECT_GE(status, 310);
    EXPECT_LE(status, 360);
    EXPECT_EQ(value, 42.0);
    EXPECT_EQ(unit, "untouched");
    Messages after = received_after_open(5);
    // The wait read the event status, aborted, and drained the queue.
    ASSERT_GE(after.size(), 4u);
    EXPECT_EQ(after[after.size() - 3], ":ABORT\n");
    EXPECT_EQ(after[after.size() - 2], "SYST:ERR?\n");
    EXPECT_EQ(after.back(), "SYST:ERR?\n");
    EXPECT_EQ(tovrin_system_error(id), 0);
}

TEST_F(Measurement, ADeviceFaultDuringTheMeasurementIsReportedWithItsNumber) {
    int id = open_gpib(5);
    ASSERT_EQ(tovrin_sim_inject_fault(5, TOVRIN_SIM_FAULT_DEVICE_ERROR, 1), 0);
    ASSERT_EQ(tovrin_meas_start(id), 0);
    double value = 0;
    std::string unit;
    EXPECT_EQ(read(id, value, unit), 322);
    // The next measurement is fine again.
    ASSERT_EQ(tovrin_meas_start(id), 0);
    EXPECT_EQ(read(id, value, unit), 0);
}

TEST_F(Measurement, WithoutAStartedMeasurementTheWaitEndsIn302) {
    int id = open_gpib(5, TOVRIN_RESET_OFF, kT100ms);
    double value = 0;
    std::string unit;
    EXPECT_EQ(read(id, value, unit), TOVRIN_ERR_NOT_MEASURING);
}

TEST_F(Measurement, AValueTheMeterCannotTakeIsAnExecutionError) {
    int id = open_gpib(5);
    ASSERT_EQ(tovrin_send_scpi(id, ":SENSE:RES:APER 99"), 0);
    EXPECT_EQ(query(id, "*ESR?"), "16");
    EXPECT_EQ(tovrin_system_error(id), -222);
}

TEST_F(Measurement, DefaultSettingsMeasureWellWithinTheDefaultTimeOut) {
    int id = open_gpib(5, TOVRIN_RESET_ON, kT10s);
    ASSERT_EQ(tovrin_meas_start(id), 0);
    double value = 0;
    std::string unit;
    ASSERT_EQ(read(id, value, unit), 0);
    EXPECT_NEAR(value, 1.234567e-3, 1e-8);
}

}  // namespace
}  // namespace tovrin::e2e
