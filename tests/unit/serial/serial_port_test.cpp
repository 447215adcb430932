// The serial port layer over the fake backend: our input queue, the error
// code of every operation, and which calls reach the backend.
#include "serial/serial_port.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/failure_detail.h"
#include "serial/serial_port_backend.h"
#include "support/fake_serial_port.h"
#include "tovrin.h"

namespace tovrin::testing {
namespace {

using namespace tovrin::serial;
using Calls = std::vector<std::string>;

// Opens COM1 through the layer before each test, then forgets the calls this made, so every
// expected call list below starts with the test's own first operation. The port stays open unless
// a test closes it.
class SerialPortLayer : public FakePortTest {
protected:
    void SetUp() override {
        FakePortTest::SetUp();
        ASSERT_EQ(OpenComConfig(1, "", 9600, 0, 8, 1, 512, 512), 0);
        port.calls.clear();
    }

    char buffer[160] = {};
};

// The terminator is taken from the queue but neither stored nor counted: ANSWER and its CR LF make
// 8, and the next byte read is the N behind the ETX. The single backend read fetched all 13 bytes,
// so the second read was served from memory.
TEST_F(SerialPortLayer, TerminatedReadStopsAtTheTerminatorWithOneBackendRead) {
    port.input = "ANSWER\r\n\x03NEXT";
    EXPECT_EQ(ComRdTerm(1, buffer, 149, ETX), 8);
    EXPECT_EQ(std::string(buffer, 8), "ANSWER\r\n");
    EXPECT_EQ(GetRs232Err(), 0);
    // The rest waits in our queue.
    EXPECT_EQ(ComRdByte(1), 'N');
    EXPECT_EQ(port.read_calls, 1);
}

// A read that reaches its count is complete without a terminator, hence error 0 after ABCD. The
// return value of a short read is still its byte count, here 3, so only GetRs232Err tells it from
// a finished one.
TEST_F(SerialPortLayer, TerminatedReadStopsAtTheCountOrTimesOut) {
    port.input = "ABCDEFG";
    EXPECT_EQ(ComRdTerm(1, buffer, 4, ETX), 4);
    EXPECT_EQ(GetRs232Err(), 0);
    EXPECT_EQ(std::string(buffer, 4), "ABCD");

    // What did arrive is stored and counted; the missing end is a time-out.
    EXPECT_EQ(ComRdTerm(1, buffer, 149, ETX), 3);
    EXPECT_EQ(GetRs232Err(), TOVRIN_COM_ERR_TIMEOUT);
    EXPECT_EQ(std::string(buffer, 3), "EFG");

    // With nothing stored, a single-byte read has no count to give and returns the negative code
    // itself.
    EXPECT_EQ(ComRdByte(1), TOVRIN_COM_ERR_TIMEOUT);
    EXPECT_EQ(GetRs232Err(), TOVRIN_COM_ERR_TIMEOUT);
    // A success resets the error kept from the failed read before it.
    EXPECT_EQ(ComWrtByte(1, ACK), 1);
    EXPECT_EQ(GetRs232Err(), 0);
}

TEST_F(SerialPortLayer, FlushEmptiesOurQueueAndTheDevices) {
    port.input = "A\x03STALE";
    ASSERT_EQ(ComRdTerm(1, buffer, 149, ETX), 1);  // STALE now in our queue
    // Bytes now wait in two places, STALE in the layer and MORE in the device; the time-out after
    // the flush shows that neither survived it.
    port.input = "MORE";
    EXPECT_EQ(FlushInQ(1), 0);
    EXPECT_EQ(port.calls, Calls{"flush"});
    EXPECT_EQ(ComRdByte(1), TOVRIN_COM_ERR_TIMEOUT);
}

TEST_F(SerialPortLayer, DelayGoesThroughTheBackend) {
    EXPECT_EQ(Delay(0.01), 0);
    EXPECT_EQ(port.calls, Calls{"sleep 0.01"});
    EXPECT_EQ(Delay(-1.0), TOVRIN_COM_ERR_ARGUMENT);
    // NaN compares false with everything, so a plain test for less than zero would let it through.
    // The call count stays at 1: refused delays never reach the backend.
    EXPECT_EQ(Delay(std::nan("")), TOVRIN_COM_ERR_ARGUMENT);
    EXPECT_EQ(port.calls.size(), 1u);
}

TEST_F(SerialPortLayer, EveryFailureHasItsOwnCode) {
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        int result;
        int code;
    };
    // The calls run one by one ahead of the table because each injected failure must be armed just
    // before the call meant to meet it.
    port.fail_next("write", TOVRIN_COM_ERR_WRITE);
    int failed_write = ComWrt(1, "abc", 3);
    int port_zero = ComRdByte(0);
    int port_five = FlushInQ(5);
    int not_open = ComWrt(2, "abc", 3);
    int negative_count = ComWrt(1, "abc", -1);
    int nan_timeout = SetComTime(1, kNan);
    int negative_timeout = SetComTime(1, -0.5);
    int odd_parity = OpenComConfig(2, "", 9600, 1, 8, 1, 512, 512);
    int seven_bits = OpenComConfig(2, "", 9600, 0, 7, 1, 512, 512);
    int two_stop_bits = OpenComConfig(2, "", 9600, 0, 8, 2, 512, 512);
    int zero_baud = OpenComConfig(2, "", 0, 0, 8, 1, 512, 512);
    port.fail_next("open", TOVRIN_COM_ERR_OPEN);
    int no_device = OpenComConfig(2, "", 9600, 0, 8, 1, 512, 512);
    // Port 2 is still closed here, since its only valid open was made to fail.
    int close_closed = CloseCom(2);
    const Case cases[] = {
        {"device write failed", failed_write, TOVRIN_COM_ERR_WRITE},
        {"port 0", port_zero, TOVRIN_COM_ERR_PORT},
        {"port 5", port_five, TOVRIN_COM_ERR_PORT},
        {"port not open", not_open, TOVRIN_COM_ERR_NOT_OPEN},
        {"negative count", negative_count, TOVRIN_COM_ERR_ARGUMENT},
        {"NaN time-out", nan_timeout, TOVRIN_COM_ERR_ARGUMENT},
        {"negative time-out", negative_timeout, TOVRIN_COM_ERR_ARGUMENT},
        {"parity", odd_parity, TOVRIN_COM_ERR_CONFIG},
        {"data bits", seven_bits, TOVRIN_COM_ERR_CONFIG},
        {"stop bits", two_stop_bits, TOVRIN_COM_ERR_CONFIG},
        {"baud rate 0", zero_baud, TOVRIN_COM_ERR_ARGUMENT},
        {"device missing", no_device, TOVRIN_COM_ERR_OPEN},
        {"close of a closed port", close_closed, TOVRIN_COM_ERR_NOT_OPEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result, c.code);
    }
    // Only the two real attempts reached the backend.
    EXPECT_EQ(port.calls, (Calls{"write", default_open(2)}));
    EXPECT_EQ(port.open_handles, 1);
}

TEST_F(SerialPortLayer, ReopeningAnOpenPortReconfiguresItAndKeepsItsTimeOut) {
    ASSERT_EQ(SetComTime(1, 0.5), 0);
    EXPECT_EQ(OpenComConfig(1, "", 19200, 0, 8, 1, 512, 512), 0);
    // No second open and no second time-out: the existing handle changes its rate and keeps the
    // 0.5 s.
    EXPECT_EQ(port.calls, (Calls{"timeout 0.5", "configure 19200"}));
    EXPECT_EQ(port.open_handles, 1);

    EXPECT_EQ(CloseCom(1), 0);
    EXPECT_EQ(port.open_handles, 0);
    EXPECT_EQ(GetRs232Err(), 0);
}

// A line whose device went away under its descriptor (the other side of a
// pty closed) refuses everything on it: the next open of any slot on it opens
// the device anew instead of setting the rate of the dead descriptor, and
// the slots bound to it keep their bindings.
TEST_F(SerialPortLayer, AHungUpLineIsOpenedAnewByTheNextOpen) {
    // Two bindings stand for two slots sharing the line; the count must still be 2 after the
    // handle is replaced.
    serial::bind_com_port(1);
    serial::bind_com_port(1);
    port.calls.clear();
    port.line_hung_up = true;
    EXPECT_EQ(OpenComConfig(1, "", 9600, 0, 8, 1, 512, 512), 0);
    // The dead handle is closed before the new open, and the new one needs its time-out set, which
    // a mere reconfigure does not.
    EXPECT_EQ(port.calls, (Calls{"close", default_open(1), "timeout 10"}));
    EXPECT_EQ(port.open_handles, 1);
    EXPECT_EQ(serial::com_port_bindings(1), 2);

    // With the line up again, the same call goes back to setting the rate only.
    port.line_hung_up = false;
    port.calls.clear();
    EXPECT_EQ(OpenComConfig(1, "", 9600, 0, 8, 1, 512, 512), 0);
    EXPECT_EQ(port.calls, (Calls{"configure 9600"}));
}

TEST_F(SerialPortLayer, AFailedReopenAfterAHangUpNamesTheHangUp) {
    port.line_hung_up = true;
    port.fail_next("open", TOVRIN_COM_ERR_OPEN);
    // The detail is gathered between begin and keep, so the failing open has to run between them;
    // copy then reads what was kept.
    core::begin_failure_detail();
    EXPECT_EQ(OpenComConfig(1, "", 9600, 0, 8, 1, 512, 512), TOVRIN_COM_ERR_OPEN);
    EXPECT_FALSE(serial::com_port_open(1));
    // The old handle was closed before the open failed, so the port ends up closed with no handle
    // left over.
    EXPECT_EQ(port.open_handles, 0);
    core::keep_failure_detail("tovrin_init_serial", 0, TOVRIN_COM_ERR_OPEN);
    char detail[tovrin_MAX_CMD] = {};
    core::copy_failure_detail(detail);
    EXPECT_NE(std::string(detail).find("the line had hung up, so it is opened anew"),
              std::string::npos)
        << detail;
}

}  // namespace
}  // namespace tovrin::testing
