// The most recent open decides the bus for every instrumentID: a GPIB and a
// serial instrument with the same number, and what each call then reaches.
#include <string>
#include <vector>

#include "core/driver_state.h"
#include "gpib/gpib_bus.h"
#include "gpib/gpib_slots.h"
#include "serial/serial_slots.h"
#include "support/fake_gpib_bus.h"
#include "support/fake_serial_port.h"
#include "tovrin.h"

namespace tovrin::testing {
namespace {

using core::state;
using Texts = std::vector<std::string>;

class TransportSwitch : public FakePortTest {
protected:
    void SetUp() override {
        FakePortTest::SetUp();
        gpib::set_gpib_bus(&bus);
        bus.answer("*IDN?", "GPIB METER");
        meter.answers["*IDN?"] = "SERIAL METER";
        meter.attach(port);
    }
    void TearDown() override {
        FakePortTest::TearDown();
        gpib::set_gpib_bus(nullptr);
    }

    int open_gpib() {
        int id = 0;
        return tovrin_init_gpib(5, 13, TOVRIN_RESET_OFF, id_text, &id) == 0 ? id : -1;
    }
    int open_serial() {
        int id = 0;
        return tovrin_init_serial(1, 9600, 2.0, 1, 1, 2, id_text, TOVRIN_RESET_OFF, &id) == 0 ? id
                                                                                              : -1;
    }

    FakeGpibBus bus;
    ScriptedMeter meter;
    char id_text[tovrin_MAX_CMD] = {};
};

TEST_F(TransportSwitch, SameNumberReachesTheBusOfTheLatestOpen) {
    ASSERT_EQ(open_gpib(), 1);
    ASSERT_EQ(open_serial(), 1);
    bus.writes.clear();

    EXPECT_EQ(tovrin_send_scpi(1, "*CLS"), 0);
    EXPECT_EQ(meter.texts.back(), "*CLS");
    EXPECT_TRUE(bus.writes.empty());

    // Closing takes the serial side; the GPIB slot stays open.
    EXPECT_EQ(tovrin_close(1), 0);
    EXPECT_EQ(serial::open_serial_slot(1), nullptr);
    EXPECT_EQ(port.open_handles, 0);
    EXPECT_TRUE(gpib::gpib_slot_in_use(1));
    EXPECT_EQ(tovrin_send_scpi(1, "*CLS"), TOVRIN_ERR_NOT_OPEN);
    EXPECT_TRUE(bus.writes.empty());

    // A later GPIB open makes GPIB the bus again.
    bus.answer("*IDN?", "GPIB METER");
    ASSERT_EQ(open_gpib(), 1);
    bus.writes.clear();
    EXPECT_EQ(tovrin_send_scpi(1, "*CLS"), 0);
    EXPECT_EQ(bus.writes, Texts{"*CLS\n"});
}

TEST_F(TransportSwitch, FailedSerialOpenStillSwitchesTheBus) {
    ASSERT_EQ(open_gpib(), 1);
    bus.writes.clear();
    int id = 0;
    EXPECT_EQ(tovrin_init_serial(5, 9600, 2.0, 1, 1, 2, id_text, 0, &id), -1);
    EXPECT_EQ(state.interface_kind, tovrin_SERIAL);

    // The GPIB instrument's number now names a serial slot that is not open.
    EXPECT_EQ(tovrin_send_scpi(1, "*CLS"), TOVRIN_ERR_NOT_OPEN);
    EXPECT_EQ(tovrin_close(1), TOVRIN_ERR_NOT_OPEN);
    EXPECT_TRUE(bus.writes.empty());
    EXPECT_TRUE(port.writes.empty());
    EXPECT_TRUE(gpib::gpib_slot_in_use(1));
}

TEST_F(TransportSwitch, InstrumentTenHasNoSerialSlot) {
    for (int address = 1; address <= 10; ++address) {
        int id = 0;
        bus.answer("*IDN?", "GPIB METER");
        ASSERT_EQ(tovrin_init_gpib(address, 13, 0, id_text, &id), 0);
    }
    ASSERT_EQ(open_serial(), 1);
    port.writes.clear();
    bus.writes.clear();

    char answer[tovrin_MAX_CMD] = "untouched";
    EXPECT_EQ(tovrin_send_scpi(10, "*CLS"), TOVRIN_ERR_NOT_OPEN);
    EXPECT_EQ(tovrin_receive_scpi(10, "*IDN?", answer), TOVRIN_ERR_NOT_OPEN);
    EXPECT_EQ(tovrin_close(10), TOVRIN_ERR_NOT_OPEN);
    EXPECT_STREQ(answer, "untouched");
    EXPECT_TRUE(port.writes.empty());
    EXPECT_TRUE(bus.writes.empty());
    EXPECT_TRUE(gpib::gpib_slot_in_use(10));
}

// Inside a frame a control byte of the block protocol would end the frame
// (ETX) or start another one (EOT and address digits): refused before the
// line is touched. GPIB has no such bytes and carries the text as it is.
TEST_F(TransportSwitch, ProtocolControlBytesAreRefusedOnTheSerialLineOnly) {
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"STX", "*CLS\x02"},
        {"ETX cutting the command", "*ESE 8\x03;*SRE 32"},
        {"EOT and address digits framing another meter",
         "*CLS\x04"
         "3344sr\x02*RST"},
        {"ENQ", "\x05"},
        {"ACK", "X\x06Y"},
        {"NAK", "\x15*RST"},
    };
    ASSERT_EQ(open_gpib(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bus.writes.clear();
        EXPECT_EQ(tovrin_send_scpi(1, c.text.c_str()), 0);
        EXPECT_EQ(bus.writes, Texts{c.text + "\n"});
    }

    ASSERT_EQ(open_serial(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        port.calls.clear();
        char answer[tovrin_MAX_CMD] = "untouched";
        EXPECT_EQ(tovrin_send_scpi(1, c.text.c_str()), TOVRIN_ERR_RESERVED_BYTE);
        EXPECT_EQ(state.driver_status, TOVRIN_ERR_RESERVED_BYTE);
        EXPECT_EQ(tovrin_receive_scpi(1, (c.text + "?").c_str(), answer), TOVRIN_ERR_RESERVED_BYTE);
        EXPECT_STREQ(answer, "untouched");
        // Not even the input flush.
        EXPECT_TRUE(port.calls.empty());
    }

    // Line feed and carriage return are text.
    port.writes.clear();
    EXPECT_EQ(tovrin_send_scpi(1, "A\rB\nC"), 0);
    ASSERT_EQ(port.writes.size(), 1u);
    EXPECT_EQ(port.writes[0].substr(0, 15),
              "\0041122sr\x02"
              "A\rB\nC\n\x03");
    EXPECT_EQ(meter.texts.back(), "A\rB\nC");
}

}  // namespace
}  // namespace tovrin::testing
