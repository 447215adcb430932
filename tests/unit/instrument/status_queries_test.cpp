#include "instrument/status_queries.h"

#include <chrono>
#include <string>
#include <vector>

#include "support/driver_fixture.h"
#include "support/fake_clock.h"

namespace tovrin::testing {
namespace {

using core::state;
using instrument::check_execution_error;
using instrument::query_event_status;
using Texts = std::vector<std::string>;

class StatusQueries : public FakeRouteTest {};

TEST_F(StatusQueries, RegistersAreReadAsLeadingIntegers) {
    route.answer("*ESR?", "24");
    route.answer(":STAT:OPER:EVEN?", "+528");
    int events = 0;
    int operation = 0;
    EXPECT_EQ(query_event_status(3, events), 0);
    EXPECT_EQ(instrument::query_operation_event(3, operation), 0);
    EXPECT_EQ(events, 24);
    EXPECT_EQ(operation, 528);
    EXPECT_EQ(route.texts(), (Texts{"*ESR?", ":STAT:OPER:EVEN?"}));
}

TEST_F(StatusQueries, AnAnswerWithoutIntegerLeavesTheRegisterValueAlone) {
    route.answer("*ESR?", "garbage");
    int events = 7;
    EXPECT_EQ(query_event_status(1, events), 0);
    EXPECT_EQ(events, 7);
    EXPECT_EQ(query_event_status(11, events), -1);
    EXPECT_EQ(route.messages.size(), 1u);
}

TEST_F(StatusQueries, DrainReturnsTheOldestErrorAndEmptiesTheQueue) {
    route.answer("SYST:ERR?", "-113,\"Undefined header\"");
    route.answer("SYST:ERR?", "25,\"Overrange\"");
    route.answer("SYST:ERR?", "0,\"No error\"");
    EXPECT_EQ(tovrin_system_error(1), -113);
    EXPECT_EQ(route.messages.size(), 3u);
    EXPECT_EQ(state.driver_status, 0);
}

TEST_F(StatusQueries, AnEmptyQueueCostsOneQuery) {
    route.answer("SYST:ERR?", "0,\"No error\"");
    EXPECT_EQ(tovrin_system_error(1), 0);
    EXPECT_EQ(route.texts(), Texts{"SYST:ERR?"});
}

TEST_F(StatusQueries, AnEmptyOrUnreadableAnswerEndsTheDrain) {
    route.answer("SYST:ERR?", "12,\"x\"");
    route.answer("SYST:ERR?", "");
    EXPECT_EQ(tovrin_system_error(1), 12);
    EXPECT_EQ(route.messages.size(), 2u);

    route.messages.clear();
    route.answers.clear();
    route.answer("SYST:ERR?", "not a number");
    EXPECT_EQ(tovrin_system_error(1), 0);
    EXPECT_EQ(route.messages.size(), 1u);
}

TEST_F(StatusQueries, AFailedQueryDropsTheErrorsReadBefore) {
    route.answer("SYST:ERR?", "12,\"x\"");
    route.fail_exchange(3, TOVRIN_ERR_READ);
    EXPECT_EQ(tovrin_system_error(1), TOVRIN_ERR_READ);
    EXPECT_EQ(route.messages.size(), 3u);
}

TEST_F(StatusQueries, AQueueThatNeverEmptiesStopsAfterAHundredQueries) {
    route.answer("SYST:ERR?", "5,\"stuck\"");
    EXPECT_EQ(tovrin_system_error(1), 5);
    EXPECT_EQ(route.messages.size(), 100u);
}

// A meter that answers each query just inside its time-out: the drain stops
// at 60 s as well as at 100 queries, with the first error it read.
TEST_F(StatusQueries, AQueueThatNeverEmptiesSlowlyStopsAfterSixtySeconds) {
    FakeClock clock;
    ScopedClock scoped{clock};
    route.answer("SYST:ERR?", "5,\"stuck\"");
    route.on_message = [&](const std::string&) { clock.advance(std::chrono::seconds(2)); };
    EXPECT_EQ(tovrin_system_error(1), 5);
    EXPECT_EQ(route.messages.size(), 30u);
    EXPECT_EQ(clock.time, std::chrono::seconds(60));
}

TEST_F(StatusQueries, ExecutionErrorCheck) {
    route.answer("*ESR?", "8");
    EXPECT_EQ(check_execution_error(1).returned(), 0);
    EXPECT_EQ(route.texts(), Texts{"*ESR?"});

    route.messages.clear();
    route.answers.clear();
    route.answer("*ESR?", "24");
    route.answer("SYST:ERR?", "-222,\"Data out of range\"");
    route.answer("SYST:ERR?", "0,\"No error\"");
    EXPECT_EQ(check_execution_error(1).returned(), -222);
    EXPECT_EQ(route.texts(), (Texts{"*ESR?", "SYST:ERR?", "SYST:ERR?"}));

    route.messages.clear();
    route.fail_exchange(1, TOVRIN_ERR_WRITE);
    EXPECT_EQ(check_execution_error(1).returned(), TOVRIN_ERR_WRITE);
    EXPECT_EQ(check_execution_error(0).returned(), -1);
}

}  // namespace
}  // namespace tovrin::testing
