// The GPIB side of the I/O trace: every NI-488.2 call of the driver, as the
// scripted bus saw it, with its slot, arguments, ibsta, iberr and bytes;
// and a bus untouched by the trace, on or off.
#include <string>
#include <vector>

#include "gpib/gpib_route.h"
#include "gpib/gpib_state.h"
#include "support/driver_fixture.h"
#include "support/fake_clock.h"
#include "support/gpib_open_helpers.h"
#include "support/trace_lines.h"

namespace tovrin::testing {
namespace {

using Lines = std::vector<std::string>;

class GpibBusTrace : public FakeBusTest {
protected:
    FakeClock clock;
    ScopedClock scoped_clock{clock};
};

TEST_F(GpibBusTrace, TheOpenAndAQueryReadAsTheBusSawThem) {
    ASSERT_EQ(tovrin_trace_enable(1), 0);
    bus.on_write = [this](const std::string&) { clock.advance(std::chrono::milliseconds(2)); };
    ASSERT_EQ(open_gpib(bus, 5), 1);
    bus.answer("*IDN?", "TOVRIN,SIMULATED METER,0,2.5");
    char answer[tovrin_MAX_CMD];
    ASSERT_EQ(tovrin_receive_scpi(1, "*IDN?", answer), 0);
    EXPECT_EQ(drain_trace_lines(), (Lines{
        "0.000 GPIB - ibdev board 0 pad 0 tmo 13 eos 0x0: ud 1",
        "0.000 GPIB 1 ibpad ud 1 pad 5: ibsta 0x0100 ibcntl 0",
        "0.000 GPIB 1 ibtmo ud 1 tmo 13: ibsta 0x0100 ibcntl 0",
        "0.002 GPIB 1 ibwrt ud 1: ibsta 0x0100 ibcntl 6 \"*IDN?\\n\"",
        "0.002 GPIB 1 ibrd ud 1 max 150: ibsta 0x2100 ibcntl 30 "
        "\"TOVRIN,SIMULATED METER,0,1.0\\r\\n\"",
        "0.002 GPIB 1 ibeos ud 1 eos 0x40a: ibsta 0x0100 ibcntl 30",
        "0.004 GPIB 1 ibwrt ud 1: ibsta 0x0100 ibcntl 19 \"STAT:OPER:ENAB 512\\n\"",
        "0.006 GPIB 1 ibwrt ud 1: ibsta 0x0100 ibcntl 7 \"*ESE 8\\n\"",
        "0.008 GPIB 1 ibwrt ud 1: ibsta 0x0100 ibcntl 9 \"*SRE 160\\n\"",
        "0.010 GPIB 1 ibwrt ud 1: ibsta 0x0100 ibcntl 6 \"*IDN?\\n\"",
        "0.010 GPIB 1 ibrd ud 1 max 150: ibsta 0x2100 ibcntl 30 "
        "\"TOVRIN,SIMULATED METER,0,2.5\\r\\n\"",
    }));
}

TEST_F(GpibBusTrace, FailedCallsNameTheirErrorAndEachSlotItsOwnDescriptor) {
    ASSERT_EQ(open_gpib(bus, 5), 1);
    ASSERT_EQ(open_gpib(bus, 7), 2);
    ASSERT_EQ(tovrin_trace_enable(1), 0);
    bus.fail_call("ibwait", 1, gpib::kEabo);
    EXPECT_TRUE(gpib::gpib_wait_for_service(gpib::gpib_state.slots[2]).failed);
    bus.poll_results = {0x60};
    unsigned char status_byte = 0;
    EXPECT_FALSE(gpib::gpib_serial_poll(gpib::gpib_state.slots[1], status_byte).failed);
    EXPECT_EQ(tovrin_local_gpib(2), 0);
    EXPECT_EQ(tovrin_close(1), 0);
    bus.ibdev_fails = true;
    EXPECT_EQ(open_gpib(bus, 9), TOVRIN_ERR_OPEN);
    EXPECT_EQ(drain_trace_lines(false), (Lines{
        "GPIB 2 ibwait ud 2 mask 0x4800: ibsta 0x8000 iberr EABO ibcntl 9",
        "GPIB 1 ibrsp ud 1: ibsta 0x0100 ibcntl 9 stb 0x60",
        "GPIB 2 ibloc ud 2: ibsta 0x0100 ibcntl 9",
        "GPIB 1 ibonl ud 1 online 0: ibsta 0x0100 ibcntl 9",
        "GPIB - ibdev board 0 pad 0 tmo 13 eos 0x0: ud -1 iberr EDVR",
    }));
}

TEST_F(GpibBusTrace, TheBusGetsTheSameCallsWithTheTraceOnOrOffAndOffRecordsNothing) {
    const auto session = [](FakeGpibBus& fake) {
        ASSERT_EQ(open_gpib(fake, 4, TOVRIN_RESET_ON), 1);
        fake.answer(":FETCH?", "1.5E-03OHM");
        char answer[tovrin_MAX_CMD];
        EXPECT_EQ(tovrin_receive_scpi(1, ":FETCH?", answer), 0);
        EXPECT_STREQ(answer, "1.5E-03OHM");
        EXPECT_EQ(tovrin_receive_scpi(1, ":NO:ANSWER?", answer), TOVRIN_ERR_READ);
        EXPECT_EQ(tovrin_close(1), 0);
    };
    ASSERT_EQ(tovrin_trace_enable(1), 0);
    ASSERT_EQ(tovrin_trace_enable(0), 0);
    session(bus);
    EXPECT_TRUE(drain_trace_lines().empty());

    FakeGpibBus traced;
    instrument::reset_process_state();
    gpib::set_gpib_bus(&traced);
    ASSERT_EQ(tovrin_trace_enable(1), 0);
    session(traced);
    EXPECT_EQ(traced.calls, bus.calls);
    EXPECT_EQ(drain_trace_lines().size(), bus.calls.size());
}

}  // namespace
}  // namespace tovrin::testing
