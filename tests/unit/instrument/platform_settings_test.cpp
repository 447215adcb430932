// tovrin_platform_serial_device: which device each COM port opens.
#include <string>
#include <vector>

#include "serial/serial_port.h"
#include "serial/serial_port_backend.h"
#include "support/fake_serial_port.h"
#include "tovrin.h"

namespace tovrin::testing {
namespace {

using Calls = std::vector<std::string>;

class SerialDeviceMapping : public FakePortTest {
protected:
    std::string opened_device(int com_port) {
        port.calls.clear();
        serial::OpenComConfig(com_port, "", 9600, 0, 8, 1, 512, 512);
        serial::CloseCom(com_port);
        return port.calls.empty() ? "" : port.calls.front();
    }
};

TEST_F(SerialDeviceMapping, ResultCodes) {
    const std::string longest(1023, 'd');
    struct Case {
        int com_port;
        const char* path;
        int result;
    };
    const Case cases[] = {
        {0, "/dev/ttyUSB0", -1}, {5, "/dev/ttyUSB0", -1}, {-1, nullptr, -1}, {1, "/dev/ttyUSB0", 0},
        {4, longest.c_str(), 0}, {1, nullptr, 0},         {1, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.com_port);
        EXPECT_EQ(tovrin_platform_serial_device(c.com_port, c.path), c.result);
    }
    EXPECT_EQ(opened_device(4), "open " + longest + " 9600");
}

TEST_F(SerialDeviceMapping, TooLongPathIsRefusedAndTheMappingKept) {
    const std::string too_long(1024, 'd');
    ASSERT_EQ(tovrin_platform_serial_device(2, "/dev/ttyUSB1"), 0);
    EXPECT_EQ(tovrin_platform_serial_device(2, too_long.c_str()), -2);
    EXPECT_EQ(opened_device(2), "open /dev/ttyUSB1 9600");
}

TEST_F(SerialDeviceMapping, MappedPathIsOpenedAndNullOrEmptyRestoresTheDefault) {
    EXPECT_EQ(opened_device(1), default_open(1));
    ASSERT_EQ(tovrin_platform_serial_device(1, "/dev/pts/7"), 0);
    EXPECT_EQ(opened_device(1), "open /dev/pts/7 9600");
    EXPECT_EQ(opened_device(2), default_open(2));  // other ports keep theirs
    ASSERT_EQ(tovrin_platform_serial_device(1, nullptr), 0);
    EXPECT_EQ(opened_device(1), default_open(1));
    ASSERT_EQ(tovrin_platform_serial_device(3, "/dev/ttyUSB0"), 0);
    ASSERT_EQ(tovrin_platform_serial_device(3, ""), 0);
    EXPECT_EQ(opened_device(3), default_open(3));
}

TEST_F(SerialDeviceMapping, ChangeWhileOpenTakesEffectAtTheNextOpen) {
    ASSERT_EQ(serial::OpenComConfig(1, "", 9600, 0, 8, 1, 512, 512), 0);
    ASSERT_EQ(tovrin_platform_serial_device(1, "/dev/ttyUSB3"), 0);
    // Re-opening an open port keeps its device.
    ASSERT_EQ(serial::OpenComConfig(1, "", 4800, 0, 8, 1, 512, 512), 0);
    EXPECT_EQ(port.calls_starting("open"), Calls{default_open(1)});
    serial::CloseCom(1);
    EXPECT_EQ(opened_device(1), "open /dev/ttyUSB3 9600");
}

}  // namespace
}  // namespace tovrin::testing
