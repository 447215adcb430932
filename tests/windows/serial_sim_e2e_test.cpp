// tovrin.dll's COM 1 through Wine's serial code, against the simulated meter
// that the native tovrin-sim serves on a pty (group 1, user 2, block check
// on, a test object of 12.3 milli-ohm). serial_sim_peer.py links the pty as
// a COM port of the prefix, passes its name (\\.\COM11) as the last
// argument, and checks what the meter received.
//
// Not COM1 itself: Wine links com1 to /dev/ttyS0 whenever it starts, over
// any link of ours; ports above the machine's ttyS devices stay ours.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tovrin.h"

namespace tovrin::testing {

std::string port_name;

namespace {

TEST(SimulatedSerialMeter, OpensIdentifiesMeasuresByPollingAndCloses) {
    char identity[tovrin_MAX_CMD] = {};
    int id = 0;
    ASSERT_EQ(tovrin_platform_serial_device(1, port_name.c_str()), 0);
    ASSERT_EQ(tovrin_init_serial(1, 9600, 5.0, 1, 1, 2, identity, TOVRIN_RESET_ON, &id), 0);
    EXPECT_STREQ(identity, "TOVRIN,SIMULATED METER,0,1.0");
    ASSERT_EQ(tovrin_config_meas_mode(id, TOVRIN_MODE_SINGLE, TOVRIN_AUTO_RANGE, TOVRIN_RESOL_HIGH),
              0);
    ASSERT_EQ(tovrin_meas_start(id), 0);
    double value = 0.0;
    char unit[tovrin_MAX_CMD] = {};
    ASSERT_EQ(tovrin_meas_read(id, &value, unit), 0);
    EXPECT_DOUBLE_EQ(value, 0.0123);
    EXPECT_STREQ(unit, "OHM");
    EXPECT_EQ(tovrin_system_error(id), 0);
    EXPECT_EQ(tovrin_close(id), 0);
    EXPECT_EQ(tovrin_close(id), TOVRIN_ERR_NOT_OPEN);
}

}  // namespace
}  // namespace tovrin::testing

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s [gtest options] \\\\.\\COMn\n", argv[0]);
        return 2;
    }
    tovrin::testing::port_name = argv[argc - 1];
    return RUN_ALL_TESTS();
}
