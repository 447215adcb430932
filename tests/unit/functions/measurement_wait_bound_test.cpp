// The total bound of the measurement wait: a meter that keeps answering
// without ever ending its measurement is stopped with ":ABORT" once 360 s
// have passed since the call began (243), while a measurement that ends
// before then is fetched. The clock moves only with the scripted meter's
// answers, one second per register query.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "gpib/gpib_bus.h"
#include "gpib/gpib_state.h"
#include "support/driver_fixture.h"
#include "support/fake_clock.h"

namespace tovrin::testing {
namespace {

using namespace std::chrono_literals;
using Calls = std::vector<std::string>;

constexpr int kSlot = 3;
constexpr std::chrono::milliseconds kBound = 360s;
// The clock has run for a day before the call: the bound counts from the
// call's start, not from the clock's zero.
constexpr std::chrono::milliseconds kCallStart = 24h;
// Each register query of the scripted meter takes a second; so the bound
// passes after 360 passes of the wait.
constexpr std::chrono::milliseconds kQueryTime = 1s;
constexpr int kPassesInBound = 360;
// The longest measurement the meter can make, in passes: 277 s.
constexpr int kLongestMeasurement = 277;
constexpr int kNever = 0;
// Where the scripted meter itself gives up (a failed poll or query), so that
// a wait without a bound fails the test instead of hanging it.
constexpr int kMeterGivesUp = 3 * kPassesInBound;

Calls repeat(const Calls& pass, int times) {
    Calls all;
    for (int n = 0; n < times; ++n) all.insert(all.end(), pass.begin(), pass.end());
    return all;
}

Calls join(std::initializer_list<Calls> parts) {
    Calls all;
    for (const Calls& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

class WaitBoundGpib : public FakeBusTest {
protected:
    void SetUp() override {
        FakeBusTest::SetUp();
        gpib::gpib_state.slots[kSlot] = {.deviceDescriptor = 7, .busAddress = 5, .inUse = true};
        gpib::gpib_state.open_gpib_count = 1;
        clock.time = kCallStart;
    }

    // A meter that requests service with status_byte on every pass and
    // answers query with answer, until the pass end_pass (1-based; kNever:
    // never), whose operation event answer is the end of conversion.
    void script(int status_byte, const std::string& query, const std::string& answer,
                int end_pass) {
        bus.poll_results = {status_byte};
        bus.on_write = [this, status_byte, query, answer, end_pass](const std::string& bytes) {
            if (bytes == ":FETCH?\n") bus.replies.push_back({"2.5E-03OHM\r\n"});
            if (bytes != query + "\n") return;
            clock.advance(kQueryTime);
            ++passes;
            bool ends = passes == end_pass;
            bus.replies.push_back({(ends ? std::string("512") : answer) + "\r\n"});
            bus.poll_results.push_back(passes < kMeterGivesUp ? status_byte : -gpib::kEabo);
        };
    }

    int read() { return tovrin_meas_read(kSlot, &value, unit); }

    FakeClock clock;
    ScopedClock scoped_clock{clock};
    int passes = 0;
    double value = -1.0;
    char unit[tovrin_MAX_CMD] = "old";
};

TEST_F(WaitBoundGpib, AMeterThatNeverEndsIsStoppedAtTheBound) {
    struct Case {
        const char* name;
        int status_byte;
        const char* query;
        const char* answer;
    };
    const Case cases[] = {
        {"operation request, still measuring", 192, ":STAT:OPER:EVEN?", "16"},
        {"event summary without request, no error", 32, "*ESR?", "0"},
        {"event request without error", 96, "*ESR?", "0"},
        // A measurement longer than the bus time-out: every pass times out,
        // and the meter says it still measures.
        {"time-outs while measuring", 0, ":STAT:OPER:COND?", "16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bus.calls.clear();
        bus.replies.clear();
        passes = 0;
        clock.time = kCallStart;
        script(c.status_byte, c.query, c.answer, kNever);
        EXPECT_EQ(read(), TOVRIN_ERR_MEAS_TIMEOUT);
        EXPECT_EQ(core::state.driver_status, TOVRIN_ERR_MEAS_TIMEOUT);
        const Calls pass = {"ibwait 0x4800", "ibrsp", std::string("ibwrt ") + c.query + "\n",
                            "ibrd 150"};
        EXPECT_EQ(bus.calls, join({repeat(pass, kPassesInBound), {"ibwrt :ABORT\n"}}));
        EXPECT_EQ(clock.time - kCallStart, kBound);
        EXPECT_EQ(value, -1.0);
        EXPECT_STREQ(unit, "old");
    }
}

TEST_F(WaitBoundGpib, AMeasurementThatEndsWithinTheBoundIsFetched) {
    const Calls pass = {"ibwait 0x4800", "ibrsp", "ibwrt :STAT:OPER:EVEN?\n", "ibrd 150"};
    for (int end_pass : {kLongestMeasurement, kPassesInBound}) {
        SCOPED_TRACE(end_pass);
        bus.calls.clear();
        passes = 0;
        clock.time = kCallStart;
        script(192, ":STAT:OPER:EVEN?", "16", end_pass);
        EXPECT_EQ(read(), 0);
        EXPECT_EQ(bus.calls, join({repeat(pass, end_pass), {"ibwrt :FETCH?\n", "ibrd 150"}}));
        EXPECT_DOUBLE_EQ(value, 2.5E-03);
    }
}

TEST_F(WaitBoundGpib, AFailedAbortAtTheBoundIsReported) {
    script(192, ":STAT:OPER:EVEN?", "16", kNever);
    bus.fail_call("ibwrt", kPassesInBound + 1, gpib::kEabo);
    EXPECT_EQ(read(), TOVRIN_ERR_WRITE);
    EXPECT_EQ(bus.calls.back(), "ibwrt :ABORT\n");
}

// A meter that raises a service request again and again without news: the
// wait sleeps between the polls, longer each time, up to 100 ms, and the
// bound still ends it.
class RequestsForEver : public FakeGpibBus {
public:
    int ibrsp(int ud, char* status_byte) override {
        int ibsta = FakeGpibBus::ibrsp(ud, status_byte);
        *status_byte = 64;
        ++polls;
        return ibsta;
    }
    int polls = 0;
};

TEST_F(WaitBoundGpib, AMeterThatKeepsRequestingServiceIsPolledWithABackOff) {
    RequestsForEver meter;
    gpib::set_gpib_bus(&meter);
    EXPECT_EQ(read(), TOVRIN_ERR_MEAS_TIMEOUT);
    EXPECT_EQ(meter.calls.back(), "ibwrt :ABORT\n");
    // 1, 2, 4 .. 64 ms, then 100 ms a pause, until 360 s have passed.
    std::chrono::milliseconds expected{0};
    int pauses = 0;
    for (std::chrono::milliseconds pause{1}; expected < kBound; ++pauses) {
        expected += pause;
        pause = std::min(pause * 2, std::chrono::milliseconds{100});
    }
    EXPECT_EQ(clock.sleeps, pauses);
    EXPECT_EQ(clock.slept, expected);
    EXPECT_EQ(meter.polls, pauses);
    gpib::set_gpib_bus(&bus);
}

class WaitBoundSerial : public FakeRouteTest {
protected:
    void SetUp() override {
        FakeRouteTest::SetUp();
        use_interface(tovrin_SERIAL);
        clock.time = kCallStart;
        route.on_message = [this](const std::string& message) {
            if (message != ":STAT:OPER:EVEN?\n") return;
            clock.advance(kQueryTime);
            if (++passes == kMeterGivesUp) {
                route.fail_exchange(static_cast<int>(route.messages.size()), TOVRIN_ERR_READ);
            }
        };
    }

    FakeClock clock;
    ScopedClock scoped_clock{clock};
    int passes = 0;
};

TEST_F(WaitBoundSerial, PollsUntilTheBoundThenStops) {
    route.answer("*ESR?", "0");
    route.answer(":STAT:OPER:EVEN?", "16");  // repeats for ever
    double value = -1.0;
    char unit[tovrin_MAX_CMD] = "old";
    EXPECT_EQ(tovrin_meas_read(1, &value, unit), TOVRIN_ERR_MEAS_TIMEOUT);
    EXPECT_EQ(route.texts(),
              join({repeat({"*ESR?", ":STAT:OPER:EVEN?"}, kPassesInBound), {":ABORT"}}));
    EXPECT_EQ(clock.time - kCallStart, kBound);
    EXPECT_EQ(value, -1.0);
}

// On a slow line "*ESR?" takes 30 s and ":STAT:OPER:EVEN?" 2 s. The bound
// is looked at before each poll, not only before each pair: the "*ESR?" in
// progress at 360 s (352..382 s) is the last exchange, its ":STAT:OPER:EVEN?"
// is not sent, so the call overruns the bound by at most one exchange.
TEST_F(WaitBoundSerial, TheBoundIsLookedAtBeforeEachPoll) {
    route.on_message = [this](const std::string& message) {
        if (message == "*ESR?\n") clock.advance(std::chrono::seconds(30));
        if (message == ":STAT:OPER:EVEN?\n") clock.advance(std::chrono::seconds(2));
    };
    route.answer("*ESR?", "0");
    route.answer(":STAT:OPER:EVEN?", "16");
    double value = -1.0;
    char unit[tovrin_MAX_CMD] = "old";
    EXPECT_EQ(tovrin_meas_read(1, &value, unit), TOVRIN_ERR_MEAS_TIMEOUT);
    const std::vector<std::string> texts = route.texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2], "*ESR?");
    EXPECT_EQ(texts.back(), ":ABORT");
    EXPECT_EQ(clock.time - kCallStart, std::chrono::seconds(382));
}

}  // namespace
}  // namespace tovrin::testing
