// The RS-232 side of the I/O trace: every operation of the port layer on
// an open port, with the slot whose exchange it serves, the layer's code
// and the bytes, so that each frame of the block protocol reads as sent.
#include <string>
#include <vector>

#include "support/fake_clock.h"
#include "support/fake_serial_port.h"
#include "support/trace_lines.h"
#include "tovrin.h"

namespace tovrin::testing {
namespace {

using Lines = std::vector<std::string>;

class SerialPortTrace : public FakePortTest {
protected:
    void SetUp() override {
        FakePortTest::SetUp();
        meter.answers["*IDN?"] = "TOVRIN,SIMULATED METER,0,1.0";
        meter.block_check = false;
        meter.attach(port);
        ASSERT_EQ(tovrin_platform_serial_device(1, "/dev/test-com1"), 0);
    }

    int open(int group, int user, double timeout = 2.5) {
        char identity[tovrin_MAX_CMD];
        int id = 0;
        int status = tovrin_init_serial(1, 9600, timeout, 0, group, user, identity, 0, &id);
        return status == 0 ? id : status;
    }

    FakeClock clock;
    ScopedClock scoped_clock{clock};
    ScriptedMeter meter;
};

// One query, as the port layer carries it out: the frame and its ACK, the
// poll, the answer block, its ACK and the EOT that ends it.
Lines identity_query(const std::string& slot) {
    const std::string head = "RS232 " + slot + " ";
    return {
        head + "FlushInQ COM1: 0",
        head + "ComWrt COM1: 0 \"<EOT>1122sr<STX>*IDN?\\n<ETX>\"",
        head + "ComRdByte COM1: 0 \"<ACK>\"",
        head + "FlushInQ COM1: 0",
        head + "ComWrt COM1: 0 \"<EOT>1122po<ENQ>\"",
        head + "ComRdByte COM1: 0 \"<STX>\"",
        head + "ComRdTerm COM1 max 149 until <ETX>: 0 \"TOVRIN,SIMULATED METER,0,1.0\\r\\n\"",
        head + "ComWrt COM1: 0 \"<ACK>\"",
        head + "ComRdByte COM1: 0 \"<EOT>\"",
    };
}

TEST_F(SerialPortTrace, TheOpenShowsEveryFrameAndReplyInOrder) {
    ASSERT_EQ(tovrin_trace_enable(1), 0);
    ASSERT_EQ(open(1, 2), 1);
    Lines expected = {
        "0.000 RS232 1 OpenComConfig COM1 baud 9600: 0 \"/dev/test-com1\"",
        "0.000 RS232 1 SetComTime COM1 ms 2500: 0",
    };
    for (const std::string& line : identity_query("1")) expected.push_back("0.000 " + line);
    EXPECT_EQ(drain_trace_lines(), expected);
}

TEST_F(SerialPortTrace, EachLineNamesTheSlotWhoseExchangeRunsOnTheSharedLine) {
    ASSERT_EQ(open(1, 2), 1);
    meter.answers["*IDN?"] = "TOVRIN,SIMULATED METER,0,1.0";
    ASSERT_EQ(open(3, 4), 2);
    ASSERT_EQ(tovrin_trace_enable(1), 0);
    char answer[tovrin_MAX_CMD];
    ASSERT_EQ(tovrin_receive_scpi(1, "*IDN?", answer), 0);
    Lines expected = identity_query("1");
    // Its frames carry the second meter's addresses.
    for (std::string line : identity_query("2")) {
        for (const char* frame : {"1122sr", "1122po"}) {
            std::size_t at = line.find(frame);
            if (at != std::string::npos) line.replace(at, 4, "3344");
        }
        expected.push_back(line);
    }
    ASSERT_EQ(tovrin_receive_scpi(2, "*IDN?", answer), 0);
    ASSERT_EQ(tovrin_close(2), 0);
    ASSERT_EQ(tovrin_close(1), 0);
    expected.push_back("RS232 1 CloseCom COM1: 0");
    EXPECT_EQ(drain_trace_lines(false), expected);
}

TEST_F(SerialPortTrace, AFailedReadShowsTheLayersCode) {
    ASSERT_EQ(open(1, 2, 0.5), 1);
    port.on_write = nullptr;  // the meter falls silent
    ASSERT_EQ(tovrin_trace_enable(1), 0);
    EXPECT_EQ(tovrin_send_scpi(1, "*CLS"), TOVRIN_ERR_READ);
    EXPECT_EQ(drain_trace_lines(false), (Lines{
        "RS232 1 FlushInQ COM1: 0",
        "RS232 1 ComWrt COM1: 0 \"<EOT>1122sr<STX>*CLS\\n<ETX>\"",
        "RS232 1 ComRdByte COM1: -103 COM_ERR_TIMEOUT",
    }));
}

}  // namespace
}  // namespace tovrin::testing
