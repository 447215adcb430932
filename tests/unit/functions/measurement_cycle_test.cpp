#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gpib/gpib_bus.h"
#include "gpib/gpib_state.h"
#include "support/driver_fixture.h"
#include "support/functions_wire_case.h"

namespace tovrin::testing {
namespace {

using Calls = std::vector<std::string>;

constexpr int kSlot = 3;

// Bus calls of one pass of the wait, of a command and of a query.
const Calls kWaitPass = {"ibwait 0x4800", "ibrsp"};
Calls command(const std::string& text) {
    return {"ibwrt " + text + "\n"};
}
Calls query(const std::string& text) {
    return {"ibwrt " + text + "\n", "ibrd 150"};
}

Calls join(std::initializer_list<Calls> parts) {
    Calls all;
    for (const Calls& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The real GPIB route over the scripted bus, with slot kSlot open.
class MeasureReadGpib : public FakeBusTest {
protected:
    void SetUp() override {
        FakeBusTest::SetUp();
        gpib::gpib_state.slots[kSlot] = {.deviceDescriptor = 7, .busAddress = 5, .inUse = true};
        gpib::gpib_state.open_gpib_count = 1;
    }

    int read() { return tovrin_meas_read(kSlot, &value, unit); }
    void expect_outputs_untouched() {
        EXPECT_EQ(value, -1.0);
        EXPECT_STREQ(unit, "old");
    }

    double value = -1.0;
    char unit[tovrin_MAX_CMD] = "old";
};

TEST_F(MeasureReadGpib, EndOfConversionFetchesWithoutAFurtherWait) {
    bus.poll_results = {192};
    bus.answer(":STAT:OPER:EVEN?", "512");
    bus.answer(":FETCH?", "1.234567E-03OHM");
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(bus.calls, join({kWaitPass, query(":STAT:OPER:EVEN?"), query(":FETCH?")}));
    EXPECT_DOUBLE_EQ(value, 1.234567E-03);
    EXPECT_STREQ(unit, "OHM");
}

TEST_F(MeasureReadGpib, ARunningMeasurementKeepsWaitingAndEveryPassSleepsInIbwait) {
    // 16: running, no reading; 0: a time-out; then the end of conversion.
    bus.poll_results = {192, 0, 192};
    bus.answer(":STAT:OPER:EVEN?", "16");
    bus.answer(":STAT:OPER:EVEN?", "512");
    bus.answer(":FETCH?", "+2.5E+01OHM");
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(bus.calls, join({kWaitPass, query(":STAT:OPER:EVEN?"), kWaitPass, kWaitPass,
                               query(":STAT:OPER:EVEN?"), query(":FETCH?")}));
    EXPECT_DOUBLE_EQ(value, 25.0);
}

// A bus time-out without request says nothing of the measurement: one
// longer than the time-out meets it on every pass. The meter is asked.
TEST_F(MeasureReadGpib, ATimeOutAsksWhetherTheMeterMeasuresAndEndsWhenItDoesNot) {
    bus.poll_results = {0};
    bus.answer(":STAT:OPER:COND?", "0");
    EXPECT_EQ(read(), TOVRIN_ERR_NOT_MEASURING);
    EXPECT_EQ(bus.calls, join({kWaitPass, query(":STAT:OPER:COND?")}));
    expect_outputs_untouched();
}

TEST_F(MeasureReadGpib, ATimeOutWhileTheMeterStillMeasuresWaitsAgain) {
    // Two time-outs with the meter measuring (16, 528: the condition is not
    // the event register, its end of conversion does not fetch), then the
    // request of the end of conversion.
    bus.poll_results = {0, 0, 192};
    bus.answer(":STAT:OPER:COND?", "16");
    bus.answer(":STAT:OPER:COND?", "528");
    bus.answer(":STAT:OPER:EVEN?", "512");
    bus.answer(":FETCH?", "1.5OHM");
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(bus.calls, join({kWaitPass, query(":STAT:OPER:COND?"), kWaitPass,
                               query(":STAT:OPER:COND?"), kWaitPass, query(":STAT:OPER:EVEN?"),
                               query(":FETCH?")}));
    EXPECT_DOUBLE_EQ(value, 1.5);
}

TEST_F(MeasureReadGpib, AFailedConditionQueryEndsTheWaitWithItsCode) {
    bus.poll_results = {0};
    bus.fail_call("ibrd", 1, gpib::kEabo);
    EXPECT_EQ(read(), TOVRIN_ERR_READ);
    EXPECT_EQ(bus.calls, join({kWaitPass, query(":STAT:OPER:COND?")}));
    expect_outputs_untouched();
}

TEST_F(MeasureReadGpib, AnEventWithoutDeviceErrorRearmsTheWait) {
    bus.poll_results = {96, 0};
    bus.answer("*ESR?", "32");
    bus.answer(":STAT:OPER:COND?", "0");
    EXPECT_EQ(read(), TOVRIN_ERR_NOT_MEASURING);
    EXPECT_EQ(bus.calls, join({kWaitPass, query("*ESR?"), kWaitPass, query(":STAT:OPER:COND?")}));
}

TEST_F(MeasureReadGpib, ADeviceErrorAbortsDrainsTheQueueAndReportsTheFirstError) {
    struct Case {
        const char* name;
        std::vector<std::string> queue;  // SYST:ERR? answers, the last one 0
        int result;
    };
    const std::vector<Case> cases = {
        {"instrument error 25", {"25,\"Overload\"", "0,\"No error\""}, 325},
        {"lowest mapped", {"10,\"x\"", "0"}, 310},
        {"highest mapped", {"60,\"x\"", "0"}, 360},
        {"first of two", {"42,\"a\"", "11,\"b\"", "0"}, 342},
        {"below the mapped range", {"9,\"x\"", "0"}, 9},
        {"above the mapped range", {"61,\"x\"", "0"}, 61},
        {"SCPI error passes through", {"-222,\"Data out of range\"", "0"}, -222},
        {"empty queue", {"0,\"No error\""}, TOVRIN_ERR_EMPTY_ERROR_QUEUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bus.calls.clear();
        bus.poll_results = {96};
        bus.answer("*ESR?", "8");
        Calls drain;
        for (const std::string& entry : c.queue) {
            bus.answer("SYST:ERR?", entry);
            drain = join({drain, query("SYST:ERR?")});
        }
        EXPECT_EQ(read(), c.result);
        EXPECT_EQ(bus.calls, join({kWaitPass, query("*ESR?"), command(":ABORT"), drain}));
        expect_outputs_untouched();
    }
}

TEST_F(MeasureReadGpib, AFailedWaitOrPollEndsWithIberrAndEdvrBecomesAReadError) {
    struct Case {
        const char* operation;
        int iberr;
        int result;
        Calls calls;
    };
    const std::vector<Case> cases = {
        {"ibwait", gpib::kEarg, gpib::kEarg, {"ibwait 0x4800"}},
        {"ibwait", gpib::kEdvr, TOVRIN_ERR_READ, {"ibwait 0x4800"}},
        {"ibrsp", gpib::kEabo, gpib::kEabo, kWaitPass},
        {"ibrsp", gpib::kEdvr, TOVRIN_ERR_READ, kWaitPass},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " iberr " + std::to_string(c.iberr));
        bus.calls.clear();
        bus.fail_call(c.operation, 1, c.iberr);
        EXPECT_EQ(read(), c.result);
        EXPECT_EQ(core::state.driver_status, c.result);
        EXPECT_EQ(bus.calls, c.calls);
        expect_outputs_untouched();
    }
}

TEST_F(MeasureReadGpib, OtherStatusBytesAreJudgedByTheirSummaryBits) {
    const Calls event_path =
        join({query("*ESR?"), command(":ABORT"), query("SYST:ERR?"), query("SYST:ERR?")});
    const Calls operation_path = join({query(":STAT:OPER:EVEN?"), query(":FETCH?")});
    struct Case {
        int status_byte;
        Calls after_poll;
        int result;
    };
    const std::vector<Case> cases = {
        {32, event_path, 325},                      // summary without request
        {160, event_path, 325},                     // both summaries, no request: events first
        {224, event_path, 325},                     // both summaries with request
        {128, operation_path, 0},                   // operation summary without request
        {200, operation_path, 0},                   // 192 with a further bit
        // a request without a summary waits again; no bit of these is a
        // time-out, after which the meter is asked whether it measures
        {64, join({kWaitPass, query(":STAT:OPER:COND?")}), TOVRIN_ERR_NOT_MEASURING},
        {8, query(":STAT:OPER:COND?"), TOVRIN_ERR_NOT_MEASURING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status_byte);
        bus.calls.clear();
        bus.poll_results = {c.status_byte};
        bus.scripted_answers.clear();
        bus.answer("*ESR?", "8");
        bus.answer("SYST:ERR?", "25,\"Overload\"");
        bus.answer("SYST:ERR?", "0");
        bus.answer(":STAT:OPER:EVEN?", "512");
        bus.answer(":FETCH?", "1.5OHM");
        bus.answer(":STAT:OPER:COND?", "0");
        EXPECT_EQ(read(), c.result);
        EXPECT_EQ(bus.calls, join({kWaitPass, c.after_poll}));
    }
}

TEST_F(MeasureReadGpib, ARequestWhoseEventWasReadSinceWaitsForTheNextOne) {
    // The meter keeps a request until it is polled, also when the start has
    // read (and cleared) the event it was raised for.
    bus.poll_results = {64, 192};
    bus.answer(":STAT:OPER:EVEN?", "512");
    bus.answer(":FETCH?", "1.5OHM");
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(bus.calls, join({kWaitPass, kWaitPass, query(":STAT:OPER:EVEN?"), query(":FETCH?")}));
    EXPECT_DOUBLE_EQ(value, 1.5);
}

TEST_F(MeasureReadGpib, AFailedRegisterQueryEndsTheWaitWithItsCode) {
    bus.poll_results = {192};
    bus.fail_call("ibrd");
    EXPECT_EQ(read(), TOVRIN_ERR_READ);
    EXPECT_EQ(bus.calls, join({kWaitPass, query(":STAT:OPER:EVEN?")}));
    expect_outputs_untouched();
}

TEST_F(MeasureReadGpib, AFailedFetchLeavesTheOutputs) {
    bus.poll_results = {192};
    bus.answer(":STAT:OPER:EVEN?", "512");
    bus.fail_call("ibwrt", 2, gpib::kEabo);
    EXPECT_EQ(read(), TOVRIN_ERR_WRITE);
    EXPECT_EQ(bus.calls, join({kWaitPass, query(":STAT:OPER:EVEN?"), command(":FETCH?")}));
    expect_outputs_untouched();
}

TEST_F(MeasureReadGpib, AFailedAbortIsReportedAndTheQueueIsNotRead) {
    bus.poll_results = {96};
    bus.answer("*ESR?", "8");
    bus.fail_call("ibwrt", 2);
    EXPECT_EQ(read(), TOVRIN_ERR_WRITE);
    EXPECT_EQ(bus.calls, join({kWaitPass, query("*ESR?"), command(":ABORT")}));
}

TEST_F(MeasureReadGpib, ASlotThatIsNotOpenIsRefusedBeforeAnyBusCall) {
    EXPECT_EQ(tovrin_meas_read(kSlot + 1, &value, unit), TOVRIN_ERR_NOT_OPEN);
    EXPECT_EQ(core::state.driver_status, TOVRIN_ERR_NOT_OPEN);
    EXPECT_TRUE(bus.calls.empty());
    expect_outputs_untouched();
}

TEST_F(MeasureReadGpib, AnInstrumentIdOutOfRangeIsRefusedByAllThree) {
    for (int id : {0, 11}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(tovrin_meas_read(id, &value, unit), -1);
        EXPECT_EQ(tovrin_meas_start(id), -1);
        EXPECT_EQ(tovrin_meas_stop(id), -1);
    }
    EXPECT_TRUE(bus.calls.empty());
}

// The serial wait polls the event registers; FakeRouteTest answers them.
class MeasureReadSerial : public FakeRouteTest {
protected:
    void SetUp() override {
        FakeRouteTest::SetUp();
        use_interface(tovrin_SERIAL);
    }

    int read() { return tovrin_meas_read(1, &value, unit); }

    double value = -1.0;
    char unit[tovrin_MAX_CMD] = "old";
};

TEST_F(MeasureReadSerial, NoMeasurementEndsAfterExactlyTwoQueries) {
    route.answer("*ESR?", "0");
    route.answer(":STAT:OPER:EVEN?", "0");
    EXPECT_EQ(read(), TOVRIN_ERR_NOT_MEASURING);
    EXPECT_EQ(route.texts(), (std::vector<std::string>{"*ESR?", ":STAT:OPER:EVEN?"}));
    EXPECT_EQ(value, -1.0);
    EXPECT_STREQ(unit, "old");
}

TEST_F(MeasureReadSerial, EndOfConversionWinsOverARunningMeasurement) {
    route.answer("*ESR?", "0");
    route.answer(":STAT:OPER:EVEN?", "528");
    route.answer(":FETCH?", "9.87654E+02OHM");
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(route.texts(), (std::vector<std::string>{"*ESR?", ":STAT:OPER:EVEN?", ":FETCH?"}));
    EXPECT_DOUBLE_EQ(value, 987.654);
    EXPECT_STREQ(unit, "OHM");
}

TEST_F(MeasureReadSerial, ARunningMeasurementIsPolledAgainUntilItsEnd) {
    route.answer("*ESR?", "0");
    route.answer(":STAT:OPER:EVEN?", "16");
    route.answer(":STAT:OPER:EVEN?", "512");
    route.answer(":FETCH?", "1.000000E-04OHM");
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(route.texts(), (std::vector<std::string>{"*ESR?", ":STAT:OPER:EVEN?", "*ESR?",
                                                       ":STAT:OPER:EVEN?", ":FETCH?"}));
}

TEST_F(MeasureReadSerial, ADeviceErrorAbortsClearsTheEventRegisterAndDrains) {
    route.answer("*ESR?", "8");
    route.answer("SYST:ERR?", "25,\"Overload\"");
    route.answer("SYST:ERR?", "0,\"No error\"");
    EXPECT_EQ(read(), 325);
    EXPECT_EQ(route.texts(),
              (std::vector<std::string>{"*ESR?", ":ABORT", "*ESR?", "SYST:ERR?", "SYST:ERR?"}));
    EXPECT_EQ(value, -1.0);
}

TEST_F(MeasureReadSerial, AFailedSecondEventQueryOfTheErrorPathIsReported) {
    route.answer("*ESR?", "8");
    route.fail_exchange(3, TOVRIN_ERR_EOT);
    EXPECT_EQ(read(), TOVRIN_ERR_EOT);
    EXPECT_EQ(route.texts(), (std::vector<std::string>{"*ESR?", ":ABORT", "*ESR?"}));
}

TEST_F(MeasureReadSerial, AFailedPollEndsTheWaitWithTheTransportCode) {
    route.answer("*ESR?", "0");
    route.fail_exchange(2, TOVRIN_ERR_NAK_LIMIT);
    EXPECT_EQ(read(), TOVRIN_ERR_NAK_LIMIT);
    EXPECT_EQ(core::state.driver_status, TOVRIN_ERR_NAK_LIMIT);
    EXPECT_EQ(route.texts(), (std::vector<std::string>{"*ESR?", ":STAT:OPER:EVEN?"}));
}

TEST_F(MeasureReadSerial, AFetchThatDoesNotParseGivesNanAndAnEmptyUnit) {
    route.answer("*ESR?", "0");
    route.answer(":STAT:OPER:EVEN?", "512");
    route.answer(":FETCH?", "OVERLOAD");
    EXPECT_EQ(read(), 0);
    EXPECT_TRUE(std::isnan(value));
    EXPECT_STREQ(unit, "");
}

class MeasureStartStop : public FakeRouteTest {};

// The start reads the operation events first: an end of conversion left
// from an earlier measurement must not pass for the end of this one.
TEST_F(MeasureStartStop, StartClearsTheEarlierEndThenStartsStopSendsOneCommand) {
    const std::vector<std::string> start = {":STAT:OPER:EVEN?", ":INIT"};
    for (int kind : {tovrin_GPIB, tovrin_SERIAL}) {
        SCOPED_TRACE(kind);
        use_interface(kind);
        route.answer(":STAT:OPER:EVEN?", "528");
        expect_wire_cases(route, {
                                     {"start", [] { return tovrin_meas_start(1); }, 0, start},
                                     {"stop", [] { return tovrin_meas_stop(10); }, 0, {":ABORT"}},
                                     {"start id 0", [] { return tovrin_meas_start(0); }, -1, {}},
                                     {"stop id 11", [] { return tovrin_meas_stop(11); }, -1, {}},
                                 });
    }
    struct Case {
        int failing_exchange;
        int code;
        std::vector<std::string> texts;
    };
    const Case failures[] = {
        {1, TOVRIN_ERR_READ, {":STAT:OPER:EVEN?"}},  // ":INIT" is not sent
        {2, TOVRIN_ERR_WRITE, start},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.failing_exchange);
        route.messages.clear();
        route.fail_exchange(c.failing_exchange, c.code);
        EXPECT_EQ(tovrin_meas_start(1), c.code);
        EXPECT_EQ(core::state.driver_status, c.code);
        EXPECT_EQ(route.texts(), c.texts);
    }
}

}  // namespace
}  // namespace tovrin::testing
