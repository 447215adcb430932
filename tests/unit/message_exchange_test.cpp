#include <string>
#include <vector>

#include "support/driver_fixture.h"
#include "support/gpib_open_helpers.h"

namespace tovrin::testing {
namespace {

using core::state;

class MessageExchange : public FakeBusTest {
protected:
    void SetUp() override {
        FakeBusTest::SetUp();
        ASSERT_EQ(open_gpib(bus, 5), 1);
        bus.calls.clear();
        bus.writes.clear();
    }
    std::string receive(const std::string& query) {
        char answer[tovrin_MAX_CMD];
        std::fill(std::begin(answer), std::end(answer), 'x');
        last_status = tovrin_receive_scpi(1, query.c_str(), answer);
        return std::string(answer, strnlen(answer, sizeof answer));
    }
    int last_status = 0;
};

TEST_F(MessageExchange, CommandsGetOneLineFeedEach) {
    EXPECT_EQ(tovrin_send_scpi(1, "*RST"), 0);
    EXPECT_EQ(tovrin_send_scpi(1, ""), 0);
    EXPECT_EQ(tovrin_send_scpi(1, ":CCUR:ABOR\n"), 0);
    EXPECT_EQ(bus.writes, (std::vector<std::string>{"*RST\n", "\n", ":CCUR:ABOR\n\n"}));
}

TEST_F(MessageExchange, AnswersLoseTheirTwoClosingBytes) {
    bus.replies.push_back({"TOVRIN,SIMULATED METER,0,1.0\r\n"});
    EXPECT_EQ(receive("*IDN?"), "TOVRIN,SIMULATED METER,0,1.0");
    EXPECT_EQ(last_status, 0);
    EXPECT_EQ(bus.calls, (std::vector<std::string>{"ibwrt *IDN?\n", "ibrd 150"}));

    bus.replies.push_back({"\n"});
    EXPECT_EQ(receive("*ESR?"), "");
}

TEST_F(MessageExchange, AFullReadWithoutEndMarkKeeps148CharactersAndLeavesTheRest) {
    std::string long_answer(200, 'A');
    long_answer[147] = 'B';
    long_answer[148] = 'C';
    bus.replies.push_back({long_answer});
    std::string answer = receive("X?");
    EXPECT_EQ(answer.size(), 148u);
    EXPECT_EQ(answer.back(), 'B');
    ASSERT_EQ(bus.replies.size(), 1u);
    EXPECT_EQ(bus.replies.front().bytes.size(), 50u);
}

TEST_F(MessageExchange, FailedWriteLeavesTheAnswerBufferUntouched) {
    bus.fail_call("ibwrt");
    char answer[tovrin_MAX_CMD] = "previous";
    EXPECT_EQ(tovrin_receive_scpi(1, "*IDN?", answer), TOVRIN_ERR_WRITE);
    EXPECT_EQ(state.driver_status, TOVRIN_ERR_WRITE);
    EXPECT_STREQ(answer, "previous");
    EXPECT_TRUE(bus.calls_starting("ibrd").empty());
}

TEST_F(MessageExchange, FailedReadKeepsWhatArrivedCutLikeAnyAnswer) {
    bus.replies.push_back({"ABCD", true});
    EXPECT_EQ(receive("X?"), "AB");
    EXPECT_EQ(last_status, TOVRIN_ERR_READ);
    EXPECT_EQ(receive("X?"), "");  // nothing at all arrived
    EXPECT_EQ(last_status, TOVRIN_ERR_READ);
}

TEST_F(MessageExchange, ALibraryReportingMoreThanItMayReadCannotMoveTheTerminator) {
    bus.replies.push_back({"OK\r\n"});
    bus.forced_count = 5000;
    EXPECT_EQ(receive("X?").size(), 148u);
}

TEST_F(MessageExchange, SlotsThatAreNotOpenAreRefusedBeforeTheBus) {
    ASSERT_EQ(tovrin_close(1), 0);
    bus.calls.clear();
    for (int instrumentID : {-5, 0, 1, 3, 10, 11, 1000}) {
        SCOPED_TRACE(instrumentID);
        char answer[tovrin_MAX_CMD] = "kept";
        EXPECT_EQ(tovrin_send_scpi(instrumentID, "*RST"), TOVRIN_ERR_NOT_OPEN);
        EXPECT_EQ(tovrin_receive_scpi(instrumentID, "*IDN?", answer), TOVRIN_ERR_NOT_OPEN);
        EXPECT_EQ(state.driver_status, TOVRIN_ERR_NOT_OPEN);
        EXPECT_STREQ(answer, "kept");
    }
    EXPECT_TRUE(bus.calls.empty());
}

TEST_F(MessageExchange, TextsLongerThan150CharactersAreRefusedWhole) {
    std::string longest(tovrin_MAX_CMD, 'A');
    EXPECT_EQ(tovrin_send_scpi(1, longest.c_str()), 0);
    EXPECT_EQ(bus.writes.back(), longest + "\n");
    bus.writes.clear();
    std::string too_long(tovrin_MAX_CMD + 1, 'A');
    char answer[tovrin_MAX_CMD] = "kept";
    EXPECT_EQ(tovrin_send_scpi(1, too_long.c_str()), TOVRIN_ERR_TEXT_TOO_LONG);
    EXPECT_EQ(tovrin_receive_scpi(1, too_long.c_str(), answer), TOVRIN_ERR_TEXT_TOO_LONG);
    EXPECT_EQ(state.driver_status, TOVRIN_ERR_TEXT_TOO_LONG);
    EXPECT_STREQ(answer, "kept");
    EXPECT_TRUE(bus.writes.empty());
}

TEST_F(MessageExchange, ThePreviousStatusNeverLeaksIntoASuccess) {
    state.driver_status = 231;
    EXPECT_EQ(tovrin_send_scpi(1, "*CLS"), 0);
    EXPECT_EQ(state.driver_status, 0);
}

}  // namespace
}  // namespace tovrin::testing
