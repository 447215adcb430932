#include <functional>
#include <string>
#include <vector>

#include "gpib/gpib_state.h"
#include "support/driver_fixture.h"
#include "support/gpib_open_helpers.h"

namespace tovrin::testing {
namespace {

using core::state;
using Calls = std::vector<std::string>;

const Calls kEnableCommands = {"ibeos 0x40a", "ibwrt STAT:OPER:ENAB 512\n", "ibwrt *ESE 8\n",
                               "ibwrt *SRE 160\n"};

Calls joined(Calls head, const Calls& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

class GpibOpen : public FakeBusTest {
protected:
    int open(int address, int reset = TOVRIN_RESET_OFF) { return open_gpib(bus, address, reset); }
};

TEST_F(GpibOpen, WithoutResetTheFirstMessageIsTheIdentification) {
    char identity[tovrin_MAX_CMD] = {};
    int instrumentID = 0;
    bus.answer("*IDN?", kSimulatedIdentity);
    ASSERT_EQ(tovrin_init_gpib(5, 11, TOVRIN_RESET_OFF, identity, &instrumentID), 0);
    EXPECT_EQ(instrumentID, 1);
    EXPECT_STREQ(identity, kSimulatedIdentity);
    EXPECT_EQ(bus.calls, joined({"ibdev", "ibpad 5", "ibtmo 11", "ibwrt *IDN?\n", "ibrd 150"},
                                kEnableCommands));
    EXPECT_EQ(gpib::gpib_state.open_gpib_count, 1);
}

TEST_F(GpibOpen, WithResetClearsResetsAndClearsStatusBeforeIdentifying) {
    ASSERT_EQ(open(5, TOVRIN_RESET_ON), 1);
    EXPECT_EQ(bus.calls, joined({"ibdev", "ibpad 5", "ibtmo 13", "ibclr", "ibwrt *RST\n",
                                 "ibwrt *CLS\n", "ibwrt *IDN?\n", "ibrd 150"},
                                kEnableCommands));
}

TEST_F(GpibOpen, ArgumentChecksComeFirstButTheTransportIsSwitchedAnyway) {
    state.interface_kind = tovrin_SERIAL;
    int instrumentID = 77;
    char identity[tovrin_MAX_CMD] = "untouched";
    EXPECT_EQ(tovrin_init_gpib(31, 13, 2, identity, &instrumentID), -1);
    EXPECT_EQ(state.interface_kind, tovrin_GPIB);
    EXPECT_EQ(tovrin_init_gpib(30, 13, 2, identity, &instrumentID), -2);
    EXPECT_EQ(tovrin_init_gpib(-1, 13, 0, identity, &instrumentID), -1);
    EXPECT_TRUE(bus.calls.empty());
    EXPECT_EQ(instrumentID, 77);
    EXPECT_STREQ(identity, "untouched");
}

struct FailureCase {
    const char* name;
    std::function<void(FakeGpibBus&)> inject;
    int reset;
    int expected;
    const char* last_call;  // the call that failed
};

TEST_F(GpibOpen, EveryFailedStepAfterTheSlotWasTakenReleasesIt) {
    const FailureCase cases[] = {
        {"device clear", [](FakeGpibBus& b) { b.fail_call("ibclr"); }, 1, TOVRIN_ERR_DEVICE_CLEAR,
         "ibclr"},
        {"*RST", [](FakeGpibBus& b) { b.fail_call("ibwrt", 1); }, 1, TOVRIN_ERR_WRITE,
         "ibwrt *RST\n"},
        {"*CLS", [](FakeGpibBus& b) { b.fail_call("ibwrt", 2); }, 1, TOVRIN_ERR_WRITE,
         "ibwrt *CLS\n"},
        {"*IDN? write", [](FakeGpibBus& b) { b.fail_call("ibwrt", 1); }, 0, TOVRIN_ERR_WRITE,
         "ibwrt *IDN?\n"},
        {"*IDN? read", [](FakeGpibBus& b) { b.scripted_answers.clear(); }, 0, TOVRIN_ERR_READ,
         "ibrd 150"},
        {"end-of-string mode", [](FakeGpibBus& b) { b.fail_call("ibeos"); }, 0, TOVRIN_ERR_EOS,
         "ibeos 0x40a"},
        {"operation enable", [](FakeGpibBus& b) { b.fail_call("ibwrt", 2); }, 0, TOVRIN_ERR_WRITE,
         "ibwrt STAT:OPER:ENAB 512\n"},
        {"event status enable", [](FakeGpibBus& b) { b.fail_call("ibwrt", 3); }, 0,
         TOVRIN_ERR_WRITE, "ibwrt *ESE 8\n"},
        {"service request enable", [](FakeGpibBus& b) { b.fail_call("ibwrt", 4); }, 0,
         TOVRIN_ERR_WRITE, "ibwrt *SRE 160\n"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        instrument::reset_process_state();
        FakeGpibBus fresh;
        gpib::set_gpib_bus(&fresh);
        fresh.answer("*IDN?", kSimulatedIdentity);
        c.inject(fresh);
        char identity[tovrin_MAX_CMD] = {};
        int instrumentID = 42;
        EXPECT_EQ(tovrin_init_gpib(5, 13, c.reset, identity, &instrumentID), c.expected);
        EXPECT_EQ(state.driver_status, c.expected);
        EXPECT_EQ(instrumentID, 42);
        ASSERT_GE(fresh.calls.size(), 2u);
        EXPECT_EQ(fresh.calls[fresh.calls.size() - 2], c.last_call);
        EXPECT_EQ(fresh.calls.back(), "ibonl 1 0");
        EXPECT_FALSE(gpib::gpib_state.slots[1].inUse);
        EXPECT_EQ(gpib::gpib_state.slots[1].deviceDescriptor, 0);
        EXPECT_EQ(gpib::gpib_state.open_gpib_count, 0);
        gpib::set_gpib_bus(&bus);
    }
}

TEST_F(GpibOpen, NoDescriptorMeansNoSlot) {
    bus.ibdev_fails = true;
    EXPECT_EQ(open(5), TOVRIN_ERR_OPEN);
    EXPECT_EQ(bus.calls, Calls{"ibdev"});
    EXPECT_EQ(gpib::gpib_state.open_gpib_count, 0);
    EXPECT_EQ(gpib::gpib_state.slots[1].deviceDescriptor, 0);
}

TEST_F(GpibOpen, FailedIdentificationKeepsWhatArrived) {
    bus.replies.push_back({"TOVRIN,SIM", true});
    char identity[tovrin_MAX_CMD] = "old";
    int instrumentID = 0;
    EXPECT_EQ(tovrin_init_gpib(5, 13, 0, identity, &instrumentID), TOVRIN_ERR_READ);
    EXPECT_STREQ(identity, "TOVRIN,S");
}

TEST_F(GpibOpen, SlotsAreFoundByAddressThenTheFirstFreeOne) {
    EXPECT_EQ(open(5), 1);
    EXPECT_EQ(open(7), 2);
    EXPECT_EQ(gpib::gpib_state.open_gpib_count, 2);
    EXPECT_EQ(open(7), 2);  // the same address again shares its slot and counts again
    EXPECT_EQ(gpib::gpib_state.open_gpib_count, 3);
    EXPECT_EQ(open(9), 3);
    EXPECT_EQ(bus.calls_starting("ibdev").size(), 3u);
}

TEST_F(GpibOpen, AnEleventhAddressFindsNoSlotAndOpensNoDescriptor) {
    for (int address = 1; address <= 10; ++address) ASSERT_EQ(open(address), address);
    bus.calls.clear();
    EXPECT_EQ(open(11), TOVRIN_ERR_OPEN);
    EXPECT_TRUE(bus.calls.empty());
}

TEST_F(GpibOpen, AFailedAddressSettingKeepsTheDescriptorForTheNextOpen) {
    bus.fail_call("ibpad");
    EXPECT_EQ(open(5), TOVRIN_ERR_ADDRESS);
    EXPECT_EQ(gpib::gpib_state.slots[1].deviceDescriptor, 1);
    EXPECT_FALSE(gpib::gpib_state.slots[1].inUse);
    EXPECT_EQ(gpib::gpib_state.open_gpib_count, 0);
    // The free slot is not open: closing it neither counts down nor closes.
    EXPECT_EQ(tovrin_close(1), TOVRIN_ERR_NOT_OPEN);
    EXPECT_EQ(gpib::gpib_state.open_gpib_count, 0);
    EXPECT_TRUE(bus.calls_starting("ibonl").empty());

    EXPECT_EQ(open(8), 1);
    EXPECT_EQ(bus.calls_starting("ibdev").size(), 1u);  // reused, no prefix-wide close
    EXPECT_TRUE(bus.calls_starting("ibonl").empty());
}

TEST_F(GpibOpen, PrefixWideCloseOnlyWhenNothingIsOpenAndItForgetsKeptDescriptors) {
    ASSERT_EQ(open(5), 1);
    bus.fail_call("ibpad");
    ASSERT_EQ(open(6), TOVRIN_ERR_ADDRESS);  // slot 2 keeps descriptor 2
    ASSERT_EQ(tovrin_close(1), 0);
    bus.calls.clear();

    ASSERT_EQ(open(9), 1);  // slot 1 needs a descriptor while nothing is open
    EXPECT_EQ(bus.calls[0], "ibonl 2 0");
    EXPECT_EQ(bus.calls[1], "ibdev");
    EXPECT_EQ(gpib::gpib_state.slots[2].deviceDescriptor, 0);

    bus.calls.clear();
    ASSERT_EQ(open(10), 2);  // a fresh descriptor, not the one that was closed
    EXPECT_EQ(bus.calls[0], "ibdev");
    EXPECT_TRUE(bus.calls_starting("ibonl").empty());
}

TEST_F(GpibOpen, AddressZeroIsAnInstrumentNotAFreeSlot) {
    EXPECT_EQ(open(0), 1);
    EXPECT_EQ(open(4), 2);
    EXPECT_EQ(open(0), 1);
    EXPECT_EQ(tovrin_close(1), 0);
    EXPECT_EQ(tovrin_close(1), TOVRIN_ERR_NOT_OPEN);
    EXPECT_EQ(tovrin_close(2), 0);
}

TEST_F(GpibOpen, SecondFailingOpenOfASharedAddressClosesTheSharedSlot) {
    ASSERT_EQ(open(5), 1);
    bus.scripted_answers.clear();  // the second identification times out
    char identity[tovrin_MAX_CMD] = {};
    int instrumentID = 0;
    EXPECT_EQ(tovrin_init_gpib(5, 13, 0, identity, &instrumentID), TOVRIN_ERR_READ);
    EXPECT_EQ(tovrin_send_scpi(1, "*CLS"), TOVRIN_ERR_NOT_OPEN);
}

TEST_F(GpibOpen, CloseTwiceAndCloseSendsNothing) {
    ASSERT_EQ(open(5), 1);
    bus.calls.clear();
    EXPECT_EQ(tovrin_close(1), 0);
    EXPECT_EQ(bus.calls, Calls{"ibonl 1 0"});
    EXPECT_EQ(tovrin_close(1), TOVRIN_ERR_NOT_OPEN);
    EXPECT_EQ(tovrin_close(0), -1);
    EXPECT_EQ(tovrin_close(11), -1);
    EXPECT_EQ(gpib::gpib_state.open_gpib_count, 0);
}

TEST_F(GpibOpen, LocalWorksOnTheGpibSideWhateverTheTransport) {
    EXPECT_EQ(tovrin_local_gpib(1), TOVRIN_ERR_NOT_OPEN);
    EXPECT_TRUE(bus.calls_starting("ibloc").empty());
    EXPECT_EQ(tovrin_local_gpib(0), -1);
    ASSERT_EQ(open(5), 1);
    state.interface_kind = tovrin_SERIAL;
    EXPECT_EQ(tovrin_local_gpib(1), 0);
    EXPECT_EQ(bus.calls.back(), "ibloc");
    bus.fail_call("ibloc");
    EXPECT_EQ(tovrin_local_gpib(1), TOVRIN_ERR_LOCAL);
    EXPECT_TRUE(gpib::gpib_state.slots[1].inUse);
}

TEST_F(GpibOpen, ClosingFollowsTheCurrentTransportNotTheOpen) {
    ASSERT_EQ(open(5), 1);
    state.interface_kind = tovrin_SERIAL;             // as after a later serial open
    EXPECT_EQ(tovrin_close(1), TOVRIN_ERR_NOT_OPEN);  // serial slot 1 is not open
    EXPECT_TRUE(gpib::gpib_state.slots[1].inUse);
    EXPECT_TRUE(bus.calls_starting("ibonl").empty());
}

}  // namespace
}  // namespace tovrin::testing
