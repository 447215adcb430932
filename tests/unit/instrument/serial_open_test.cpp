// tovrin_init_serial and the serial branch of tovrin_close over the fake
// port, with a scripted meter on the other end of the line.
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/driver_state.h"
#include "serial/serial_port.h"
#include "serial/serial_port_backend.h"
#include "serial/serial_slots.h"
#include "serial/serial_state.h"
#include "support/fake_serial_port.h"
#include "tovrin.h"

namespace tovrin::testing {
namespace {

using core::state;
using Texts = std::vector<std::string>;

class SerialOpen : public FakePortTest {
protected:
    void SetUp() override {
        FakePortTest::SetUp();
        meter.answers["*IDN?"] = "TOVRIN,SIMULATED METER,0,1.0";
        meter.attach(port);
        std::strcpy(id_text, "untouched");
    }

    int open(int com_port = 1, int baud = 9600, double timeout = 2.5, int block_check = 1,
             int group = 1, int user = 2, int reset = 0) {
        return tovrin_init_serial(com_port, baud, timeout, block_check, group, user, id_text, reset,
                                  &id);
    }

    ScriptedMeter meter;
    char id_text[tovrin_MAX_CMD] = {};
    int id = -99;
};

TEST_F(SerialOpen, ArgumentsAreCheckedInOrderBeforeAnythingHappens) {
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int com_port, baud;
        double timeout;
        int block_check, group, user, reset, code;
    };
    const Case cases[] = {
        {0, 9600, 1.0, 0, 0, 0, 0, -1},    {5, 9600, 1.0, 0, 0, 0, 0, -1},
        {1, 1199, 1.0, 0, 0, 0, 0, -2},    {1, 19201, 1.0, 0, 0, 0, 0, -2},
        {1, 9600, -0.001, 0, 0, 0, 0, -3}, {1, 9600, 72000.001, 0, 0, 0, 0, -3},
        {1, 9600, kNan, 0, 0, 0, 0, -3},   {1, 9600, 1.0, 2, 0, 0, 0, -4},
        {1, 9600, 1.0, -1, 0, 0, 0, -4},   {1, 9600, 1.0, 0, 16, 0, 0, -5},
        {1, 9600, 1.0, 0, 0, -1, 0, -6},   {1, 9600, 1.0, 0, 0, 16, 0, -6},
        {1, 9600, 1.0, 0, 0, 0, 2, -7},    {9, 0, kNan, 9, 99, 99, 9, -1},
        {1, 100, kNan, 9, 99, 99, 9, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        state.interface_kind = tovrin_GPIB;
        EXPECT_EQ(open(c.com_port, c.baud, c.timeout, c.block_check, c.group, c.user, c.reset),
                  c.code);
        EXPECT_EQ(state.interface_kind, tovrin_SERIAL);
        EXPECT_EQ(state.driver_status, c.code);
    }
    EXPECT_TRUE(port.calls.empty());
    EXPECT_EQ(id, -99);
    EXPECT_EQ(serial::open_serial_slot(1), nullptr);
}

TEST_F(SerialOpen, BoundsAndRatesBetweenTheStandardOnesAreAccepted) {
    struct Case {
        int com_port, baud;
        double timeout;
    };
    const Case cases[] = {
        {1, 1200, 0.0},
        {4, 19200, 72000.0},
        {2, 14400, 1.0},
        {3, 1201, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(default_open(c.com_port, c.baud));
        port.calls.clear();
        EXPECT_EQ(open(c.com_port, c.baud, c.timeout), 0);
        ASSERT_FALSE(port.calls.empty());
        EXPECT_EQ(port.calls.front(), default_open(c.com_port, c.baud));
        EXPECT_EQ(tovrin_close(id), 0);
    }
}

TEST_F(SerialOpen, WithoutResetOnlyTheIdentificationIsAsked) {
    EXPECT_EQ(open(2, 9600, 2.5, 1, 1, 2, TOVRIN_RESET_OFF), 0);
    EXPECT_EQ(id, 1);
    EXPECT_STREQ(id_text, "TOVRIN,SIMULATED METER,0,1.0");
    EXPECT_EQ(meter.texts, Texts{"*IDN?"});
    // The port opens, takes its time-out, and only then is anything sent.
    ASSERT_GE(port.calls.size(), 4u);
    EXPECT_EQ(Texts(port.calls.begin(), port.calls.begin() + 4),
              (Texts{default_open(2), "timeout 10", "timeout 2.5", "flush"}));
    EXPECT_EQ(serial::serial_state.nak_retry_limit, 5);
    EXPECT_EQ(serial::serial_state.block_check_enabled, 1);
    EXPECT_EQ(state.interface_kind, tovrin_SERIAL);
}

TEST_F(SerialOpen, ResetSendsOnlyRstBeforeTheIdentification) {
    EXPECT_EQ(open(1, 9600, 2.5, 1, 1, 2, TOVRIN_RESET_ON), 0);
    EXPECT_EQ(meter.texts, (Texts{"*RST", "*IDN?"}));
}

TEST_F(SerialOpen, FailuresReleaseTheSlotAndCloseThePort) {
    struct Case {
        const char* what;
        const char* operation;  // fake port operation that fails
        int fake_code;
        int nth;
        int result;
        int reset;
    };
    const Case cases[] = {
        {"port does not open", "open", TOVRIN_COM_ERR_OPEN, 1, TOVRIN_COM_ERR_OPEN, 0},
        // The first time-out setting is the port's default at open.
        {"time-out not set", "timeout", TOVRIN_COM_ERR_CONFIG, 2, TOVRIN_COM_ERR_CONFIG, 0},
        {"reset not sent", "write", TOVRIN_COM_ERR_WRITE, 1, TOVRIN_ERR_WRITE, 1},
        {"identification not asked", "write", TOVRIN_COM_ERR_WRITE, 1, TOVRIN_ERR_WRITE, 0},
        {"identification not polled", "write", TOVRIN_COM_ERR_WRITE, 2, TOVRIN_ERR_WRITE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        port.fail_next(c.operation, c.fake_code, c.nth);
        EXPECT_EQ(open(1, 9600, 2.5, 1, 1, 2, c.reset), c.result);
        EXPECT_EQ(state.driver_status, c.result);
        EXPECT_EQ(id, -99);
        EXPECT_STREQ(id_text, "untouched");
        EXPECT_EQ(serial::open_serial_slot(1), nullptr);
        EXPECT_EQ(port.open_handles, 0);
        EXPECT_EQ(serial::com_port_bindings(1), 0);
    }
}

TEST_F(SerialOpen, InstrumentThatNeverAnswersGives231AndTheSameSlotLater) {
    port.on_write = nullptr;  // silent line
    EXPECT_EQ(open(), TOVRIN_ERR_READ);
    EXPECT_EQ(port.writes.size(), 1u);  // the *IDN? frame; no poll without its ACK
    // The identity is written only when the identification succeeds.
    EXPECT_STREQ(id_text, "untouched");
    EXPECT_EQ(serial::open_serial_slot(1), nullptr);
    EXPECT_EQ(port.open_handles, 0);

    meter.attach(port);
    ASSERT_EQ(open(1, 9600, 2.5, 1, 5, 5), 0);  // takes slot 1
    EXPECT_EQ(open(1, 9600, 2.5, 1, 1, 2), 0);
    EXPECT_EQ(id, 2);
}

TEST_F(SerialOpen, FailedReopenOfAnOpenPairReleasesTheSharedSlot) {
    ASSERT_EQ(open(), 0);
    int first = id;
    port.on_write = [](const std::string&) { return std::string(1, EOT); };
    EXPECT_EQ(open(), TOVRIN_ERR_EOT);
    EXPECT_EQ(serial::open_serial_slot(first), nullptr);
    EXPECT_EQ(tovrin_close(first), TOVRIN_ERR_NOT_OPEN);
}

TEST_F(SerialOpen, TheLatestOpenDecidesTheBlockCheckForAll) {
    ASSERT_EQ(open(1, 9600, 2.5, 1, 1, 1), 0);
    int first = id;
    meter.block_check = false;
    ASSERT_EQ(open(1, 9600, 2.5, 0, 2, 2), 0);
    EXPECT_EQ(serial::serial_state.block_check_enabled, 0);

    port.writes.clear();
    EXPECT_EQ(tovrin_send_scpi(first, "*CLS"), 0);
    EXPECT_EQ(port.writes, Texts{"\0041111sr\x02*CLS\n\x03"});
}

TEST_F(SerialOpen, CloseReleasesOnceThenReports232) {
    ASSERT_EQ(open(), 0);
    port.calls.clear();
    port.writes.clear();
    EXPECT_EQ(tovrin_close(id), 0);
    EXPECT_EQ(port.calls, Texts{"close"});  // nothing sent to the instrument
    EXPECT_TRUE(port.writes.empty());
    EXPECT_EQ(tovrin_close(id), TOVRIN_ERR_NOT_OPEN);
    EXPECT_EQ(tovrin_close(10), TOVRIN_ERR_NOT_OPEN);
    EXPECT_EQ(tovrin_close(11), -1);
}

}  // namespace
}  // namespace tovrin::testing
