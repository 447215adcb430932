// tovrin.dll against the simulated meter's GPIB front, tovrin_simgpib.dll,
// named by its full path: the driver's Windows loader, the __stdcall calls
// with size_t counts, ibwait and the serial poll, end to end. The meter's
// log shows what reached it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_folder.h"
#include "tovrin.h"
#include "tovrin_sim.h"

namespace tovrin::testing {
namespace {

using Messages = std::vector<std::string>;
using Counters = std::vector<int>;

constexpr char kIdentity[] = "TOVRIN,SIMULATED METER,0,1.0";
constexpr int kAddress = 5;
constexpr int kT10s = 13;
const Messages kOpenMessages{"*IDN?\n", "STAT:OPER:ENAB 512\n", "*ESE 8\n", "*SRE 160\n"};

class SimulatedGpibMeter : public ::testing::Test {
protected:
    void SetUp() override {
        tovrin_sim_reset();
        ASSERT_EQ(tovrin_platform_gpib_library(beside_program("tovrin_simgpib.dll").c_str()), 0);
    }

    void TearDown() override {
        if (id_ != 0) tovrin_close(id_);
        tovrin_platform_gpib_library(nullptr);
    }

    void open(int reset) {
        char identity[tovrin_MAX_CMD] = {};
        ASSERT_EQ(tovrin_init_gpib(kAddress, kT10s, reset, identity, &id_), 0);
        EXPECT_STREQ(identity, kIdentity);
        seen_ = received().size();
    }

    static Messages received() {
        Messages messages;
        int count = tovrin_sim_message_count(kAddress);
        for (int index = 0; index < count; ++index) {
            char text[512];
            int length = tovrin_sim_message(kAddress, index, text, sizeof text);
            if (length >= 0) messages.emplace_back(text, static_cast<std::size_t>(length));
        }
        return messages;
    }

    // What the meter received since the last call (or the open).
    Messages received_since() {
        Messages all = received();
        Messages recent(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
        seen_ = all.size();
        return recent;
    }

    int measure(double& value, std::string& unit) {
        char text[tovrin_MAX_CMD] = "untouched";
        int status = tovrin_meas_start(id_);
        if (status == 0) status = tovrin_meas_read(id_, &value, text);
        unit = text;
        return status;
    }

    int id_ = 0;
    std::size_t seen_ = 0;
};

TEST_F(SimulatedGpibMeter, OpensWithAndWithoutResetAndClosesItsDescriptor) {
    open(TOVRIN_RESET_OFF);
    EXPECT_EQ(received(), kOpenMessages);
    EXPECT_EQ(tovrin_sim_device_clear_count(kAddress), 0);
    EXPECT_EQ(tovrin_sim_open_descriptor_count(), 1);
    EXPECT_EQ(tovrin_close(id_), 0);
    EXPECT_EQ(tovrin_sim_open_descriptor_count(), 0);
    id_ = 0;

    tovrin_sim_reset();
    open(TOVRIN_RESET_ON);
    Messages with_reset{"*RST\n", "*CLS\n"};
    with_reset.insert(with_reset.end(), kOpenMessages.begin(), kOpenMessages.end());
    EXPECT_EQ(received(), with_reset);
    EXPECT_EQ(tovrin_sim_device_clear_count(kAddress), 1);
    EXPECT_EQ(tovrin_sim_is_remote(kAddress), 1);
    EXPECT_EQ(tovrin_local_gpib(id_), 0);
    EXPECT_EQ(tovrin_sim_is_remote(kAddress), 0);
}

TEST_F(SimulatedGpibMeter, ConfiguresAndMeasuresThroughTheServiceRequest) {
    open(TOVRIN_RESET_OFF);
    ASSERT_EQ(tovrin_config_meas_sequence(id_, TOVRIN_FREQ_60HZ, 2, 4, 3), 0);
    ASSERT_EQ(tovrin_config_meas_mode(id_, TOVRIN_MODE_SINGLE, TOVRIN_RANGE_20m, TOVRIN_RESOL_HIGH),
              0);
    EXPECT_EQ(received_since(),
              (Messages{":SENSE:LFR 60\n", ":SENSE:RES:APER 2\n", ":SENSE:RES:AVER 4\n",
                        ":SENSE:RES:PAUS 3\n", ":INIT:CONT 0\n", ":SENSE:RES:RANG 10MOHM\n",
                        ":SENSE:RES:RES MAX\n"}));
    ASSERT_EQ(tovrin_sim_set_resistance(kAddress, 12.345e-3), 0);
    double value = 0.0;
    std::string unit;
    ASSERT_EQ(measure(value, unit), 0);
    EXPECT_NEAR(value, 12.345e-3, 1e-8);
    EXPECT_EQ(unit, "OHM");
    // The service request came from the operation status (end of measurement).
    EXPECT_EQ(received_since(),
              (Messages{":STAT:OPER:EVEN?\n", ":INIT\n", ":STAT:OPER:EVEN?\n", ":FETCH?\n"}));
}

TEST_F(SimulatedGpibMeter, AnOverRangeIsADeviceErrorThatAbortsTheMeasurement) {
    open(TOVRIN_RESET_OFF);
    ASSERT_EQ(tovrin_config_meas_mode(id_, TOVRIN_MODE_SINGLE, TOVRIN_RANGE_2m, TOVRIN_RESOL_HIGH),
              0);
    received_since();
    ASSERT_EQ(tovrin_sim_set_resistance(kAddress, 5e-3), 0);
    double value = 42.0;
    std::string unit;
    int status = measure(value, unit);
    EXPECT_GE(status, 310);
    EXPECT_LE(status, 360);
    EXPECT_EQ(value, 42.0);
    EXPECT_EQ(unit, "untouched");
    EXPECT_EQ(received_since(), (Messages{":STAT:OPER:EVEN?\n", ":INIT\n", "*ESR?\n", ":ABORT\n",
                                          "SYST:ERR?\n", "SYST:ERR?\n"}));
}

TEST_F(SimulatedGpibMeter, ASortingRunCountsEachPart) {
    open(TOVRIN_RESET_OFF);
    ASSERT_EQ(
        tovrin_config_meas_mode(id_, TOVRIN_MODE_SINGLE, TOVRIN_AUTO_RANGE, TOVRIN_RESOL_HIGH), 0);
    received_since();
    // -1 % .. +2 % around 2 milli-ohm, in percent.
    ASSERT_EQ(tovrin_comp_limit(id_, 1, 0, -1.0, 2.0, 2.0e-3, 1), 0);
    EXPECT_EQ(received_since(),
              (Messages{":SORT:STATE 1\n", ":DISP:MENU 0\n", ":SORT:COMP:NOM 0.002\n",
                        ":SORT:COMP:LLIMIT -1PCT\n", ":SORT:COMP:HLIMIT 2PCT\n",
                        ":SORT:COMP:ACKN\n", "*ESR?\n"}));
    for (double ohm : {1.95e-3, 2.0e-3, 2.03e-3, 3.0e-3}) {
        ASSERT_EQ(tovrin_sim_set_resistance(kAddress, ohm), 0);
        double value = 0.0;
        std::string unit;
        ASSERT_EQ(measure(value, unit), 0) << ohm;
    }
    Counters counters(4, -1);
    ASSERT_EQ(tovrin_get_comp_data(id_, counters.data()), 0);
    EXPECT_EQ(counters, (Counters{1, 2, 1, 4}));
}

}  // namespace
}  // namespace tovrin::testing
