// Serial slots: search by address pair, the table's bound, failed opens, and
// the port bindings that let two instruments share one line.
#include "serial/serial_slots.h"

#include <string>
#include <vector>

#include "core/driver_state.h"
#include "serial/serial_port.h"
#include "serial/serial_port_backend.h"
#include "serial/serial_state.h"
#include "support/fake_serial_port.h"
#include "tovrin.h"

namespace tovrin::testing {
namespace {

using core::state;
using serial::com_port_bindings;
using serial::com_port_open;
using serial::serial_close_slot;
using serial::serial_open_slot;
using serial::serial_require_open;
using Calls = std::vector<std::string>;

class SerialSlots : public FakePortTest {
protected:
    void SetUp() override {
        FakePortTest::SetUp();
        serial::init_serial_tables();
    }
};

TEST_F(SerialSlots, SamePairReusesItsSlotAndNinePairsFillTheTable) {
    EXPECT_EQ(serial_open_slot(1, 9600, 0, 0).slot, 1);
    EXPECT_EQ(serial_open_slot(1, 9600, 0, 0).slot, 1);
    for (int user = 1; user <= 8; ++user) {
        EXPECT_EQ(serial_open_slot(1, 9600, 0, user).slot, user + 1);
    }
    port.calls.clear();

    EXPECT_EQ(serial_open_slot(1, 9600, 5, 5).code, TOVRIN_ERR_OPEN);
    EXPECT_TRUE(port.calls.empty());  // no slot, so no port touched
    // An open pair still finds its slot in a full table.
    EXPECT_EQ(serial_open_slot(1, 9600, 0, 8).slot, 9);

    // Slot 10 does not exist on the serial side.
    EXPECT_EQ(serial_require_open(10), TOVRIN_ERR_NOT_OPEN);
    EXPECT_EQ(serial_require_open(9), 0);

    // A freed slot is the lowest free one again.
    serial_close_slot(4);
    EXPECT_EQ(serial_open_slot(1, 9600, 7, 7).slot, 4);
}

TEST_F(SerialSlots, FailedOpenStoresTheOpensOwnCodeAndLeavesTheSlotFree) {
    port.fail_next("open", TOVRIN_COM_ERR_OPEN);
    EXPECT_EQ(serial_open_slot(2, 9600, 1, 2).code, TOVRIN_COM_ERR_OPEN);
    EXPECT_EQ(serial::open_serial_slot(1), nullptr);
    EXPECT_EQ(serial::serial_state.slots[1].comPort, 0);
    EXPECT_EQ(port.open_handles, 0);
    EXPECT_EQ(com_port_bindings(2), 0);

    // The line settings refused: the device opened and is closed again.
    port.fail_next("timeout", TOVRIN_COM_ERR_CONFIG);
    EXPECT_EQ(serial_open_slot(2, 9600, 1, 2).code, TOVRIN_COM_ERR_CONFIG);
    EXPECT_EQ(port.open_handles, 0);
    EXPECT_FALSE(com_port_open(2));
}

TEST_F(SerialSlots, TwoInstrumentsShareOnePortUntilTheLastCloses) {
    ASSERT_EQ(serial_open_slot(1, 9600, 1, 1).slot, 1);
    ASSERT_EQ(serial_open_slot(1, 9600, 2, 2).slot, 2);
    // One descriptor: the second open only sets the rate again.
    EXPECT_EQ(port.calls, (Calls{default_open(1), "timeout 10", "configure 9600"}));
    EXPECT_EQ(com_port_bindings(1), 2);

    port.calls.clear();
    serial_close_slot(1);
    EXPECT_TRUE(port.calls.empty());
    EXPECT_TRUE(com_port_open(1));
    serial_close_slot(2);
    EXPECT_EQ(port.calls, Calls{"close"});
    EXPECT_EQ(port.open_handles, 0);
    EXPECT_EQ(com_port_bindings(1), 0);
}

TEST_F(SerialSlots, ReopeningAPairBindsItsSlotOnce) {
    ASSERT_EQ(serial_open_slot(1, 9600, 1, 1).slot, 1);
    ASSERT_EQ(serial_open_slot(1, 19200, 1, 1).slot, 1);
    EXPECT_EQ(com_port_bindings(1), 1);
    EXPECT_EQ(port.calls_starting("configure"), Calls{"configure 19200"});
    serial_close_slot(1);
    EXPECT_EQ(port.open_handles, 0);
}

// An instrument is a line and an address: the factory address on two lines
// is two instruments, each bound to its own port.
TEST_F(SerialSlots, TheSamePairOnAnotherPortIsAnotherInstrument) {
    ASSERT_EQ(serial_open_slot(1, 9600, 1, 2).slot, 1);
    ASSERT_EQ(serial_open_slot(2, 9600, 1, 2).slot, 2);
    EXPECT_EQ(serial::serial_state.slots[1].comPort, 1);
    EXPECT_EQ(serial::serial_state.slots[2].comPort, 2);
    EXPECT_EQ(com_port_bindings(1), 1);
    EXPECT_EQ(com_port_bindings(2), 1);
    EXPECT_EQ(port.open_handles, 2);
    // Each pair on each port finds its own slot again.
    EXPECT_EQ(serial_open_slot(2, 9600, 1, 2).slot, 2);
    EXPECT_EQ(serial_open_slot(1, 9600, 1, 2).slot, 1);
    EXPECT_EQ(com_port_bindings(1), 1);
    serial_close_slot(1);
    EXPECT_FALSE(com_port_open(1));
    EXPECT_TRUE(com_port_open(2));
}

TEST_F(SerialSlots, RefusedRateOnASharedPortKeepsItOpenForTheOther) {
    ASSERT_EQ(serial_open_slot(1, 9600, 1, 1).slot, 1);
    port.fail_next("configure", TOVRIN_COM_ERR_CONFIG);
    EXPECT_EQ(serial_open_slot(1, 4800, 2, 2).code, TOVRIN_COM_ERR_CONFIG);
    EXPECT_TRUE(com_port_open(1));
    EXPECT_EQ(com_port_bindings(1), 1);

    // The same refusal when the pair re-opens its own, unshared port: the
    // slot is released and the line closed.
    port.fail_next("configure", TOVRIN_COM_ERR_CONFIG);
    EXPECT_EQ(serial_open_slot(1, 4800, 1, 1).code, TOVRIN_COM_ERR_CONFIG);
    EXPECT_EQ(serial::open_serial_slot(1), nullptr);
    EXPECT_FALSE(com_port_open(1));
    EXPECT_EQ(com_port_bindings(1), 0);
}

}  // namespace
}  // namespace tovrin::testing
