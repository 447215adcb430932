#include <chrono>
#include <string>
#include <vector>

#include "support/driver_fixture.h"
#include "support/fake_clock.h"
#include "support/gpib_open_helpers.h"

namespace tovrin::testing {
namespace {

using core::state;
using Calls = std::vector<std::string>;

Calls join(std::initializer_list<Calls> parts) {
    Calls all;
    for (const Calls& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

class MessageExchange : public FakeBusTest {
protected:
    void SetUp() override {
        FakeBusTest::SetUp();
        ASSERT_EQ(open_gpib(bus, 5), 1);
        bus.calls.clear();
        bus.writes.clear();
    }
    // The buffer starts full of 'x', so an answer left without its terminator shows up as a text
    // running on to 150 characters; strnlen keeps that scan inside the buffer.
    std::string receive(const std::string& query) {
        char answer[tovrin_MAX_CMD];
        std::fill(std::begin(answer), std::end(answer), 'x');
        last_status = tovrin_receive_scpi(1, query.c_str(), answer);
        return std::string(answer, strnlen(answer, sizeof answer));
    }
    int last_status = 0;
};

// The line feed is appended whatever the text holds: an empty one goes out as a bare line feed,
// and one that already ends in a line feed gets a second.
TEST_F(MessageExchange, CommandsGetOneLineFeedEach) {
    EXPECT_EQ(tovrin_send_scpi(1, "*RST"), 0);
    EXPECT_EQ(tovrin_send_scpi(1, ""), 0);
    EXPECT_EQ(tovrin_send_scpi(1, ":CCUR:ABOR\n"), 0);
    EXPECT_EQ(bus.writes, (std::vector<std::string>{"*RST\n", "\n", ":CCUR:ABOR\n\n"}));
}

// The cut goes by count: 30 bytes arrive and 28 stay. For the one-byte reply the length stops at 0
// instead of going below it.
TEST_F(MessageExchange, AnswersLoseTheirTwoClosingBytes) {
    bus.replies.push_back({"TOVRIN,SIMULATED METER,0,1.0\r\n"});
    EXPECT_EQ(receive("*IDN?"), "TOVRIN,SIMULATED METER,0,1.0");
    EXPECT_EQ(last_status, 0);
    EXPECT_EQ(bus.calls, (std::vector<std::string>{"ibwrt *IDN?\n", "ibrd 150"}));

    bus.replies.push_back({"\n"});
    EXPECT_EQ(receive("*ESR?"), "");
}

// One read of 150 bytes takes an answer of up to 148 characters with its CR
// LF. A longer answer keeps its first 148 characters and returns 241; the
// rest is read to its line end and dropped, so that the next message does
// not interrupt it in the meter. The reads of the rest are bounded.
TEST_F(MessageExchange, AnAnswerLongerThanTheBufferKeeps148CharactersAndItsRestIsDropped) {
    // n characters, the 148th 'B' and any after it 'C', closed by CR LF.
    auto answer_of = [](std::size_t n) {
        std::string text(n, 'A');
        text[147] = 'B';
        for (std::size_t i = 148; i < n; ++i) text[i] = 'C';
        return text + "\r\n";
    };
    const std::string kept = answer_of(148).substr(0, 148);
    // The first read takes 150 bytes and 256 reads of 256 take the 64 KiB, so the last 100 bytes
    // stay on the bus.
    const std::string endless(150 + 64 * 1024 + 100, 'A');
    struct Case {
        const char* name;
        std::string reply;
        std::string text;
        int failing_read;  // 0: none
        int status;
        int drain_reads;   // reads of 256 bytes after the first of 150
        std::size_t left;  // bytes of the reply still on the bus
    };
    // With CR LF, 149 characters are 151 bytes, which leaves one byte for one further read; 600
    // are 602, and the 452 left take reads of 256 and 196.
    const Case cases[] = {
        {"147 characters", answer_of(147), kept.substr(0, 147), 0, 0, 0, 0},
        {"148 characters: 150 bytes fit exactly", answer_of(148), kept, 0, 0, 0, 0},
        {"149 characters: the line feed is the rest", answer_of(149), kept, 0,
         TOVRIN_ERR_ANSWER_TOO_LONG, 1, 0},
        {"600 characters: the rest takes two reads", answer_of(600), kept, 0,
         TOVRIN_ERR_ANSWER_TOO_LONG, 2, 0},
        {"150 bytes ended by END without a line feed", kept + "XY", kept, 0, 0, 0, 0},
        {"the rest cannot be read", answer_of(200), kept, 2, TOVRIN_ERR_READ, 1, 0},
        {"a rest without end stops after 64 KiB", endless, endless.substr(0, 148), 0,
         TOVRIN_ERR_READ, 256, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bus.calls.clear();
        // An unread NEXT from the case before would otherwise be taken as this case's answer.
        bus.replies.clear();
        bus.replies.push_back({c.reply});
        bus.replies.push_back({"NEXT\r\n"});
        if (c.failing_read != 0) bus.fail_call("ibrd", c.failing_read, gpib::kEabo);
        EXPECT_EQ(receive("X?"), c.text);
        EXPECT_EQ(last_status, c.status);
        EXPECT_EQ(state.driver_status, c.status);
        std::vector<std::string> reads(1 + static_cast<std::size_t>(c.drain_reads), "ibrd 256");
        reads.front() = "ibrd 150";
        EXPECT_EQ(bus.calls, join({{"ibwrt X?\n"}, reads}));
        std::size_t left = 0;
        for (const FakeGpibBus::Reply& reply : bus.replies) left += reply.bytes.size();
        EXPECT_EQ(left, c.left + 6);  // and the next answer, untouched
    }
}

TEST_F(MessageExchange, FailedWriteLeavesTheAnswerBufferUntouched) {
    bus.fail_call("ibwrt");
    char answer[tovrin_MAX_CMD] = "previous";
    EXPECT_EQ(tovrin_receive_scpi(1, "*IDN?", answer), TOVRIN_ERR_WRITE);
    EXPECT_EQ(state.driver_status, TOVRIN_ERR_WRITE);
    EXPECT_STREQ(answer, "previous");
    EXPECT_TRUE(bus.calls_starting("ibrd").empty());
}

// The two closing bytes are cut even when the read fails, so ABCD gives AB. Unlike after a failed
// write, the buffer does change: with nothing received it holds an empty text.
TEST_F(MessageExchange, FailedReadKeepsWhatArrivedCutLikeAnyAnswer) {
    bus.replies.push_back({"ABCD", true});
    EXPECT_EQ(receive("X?"), "AB");
    EXPECT_EQ(last_status, TOVRIN_ERR_READ);
    EXPECT_EQ(receive("X?"), "");  // nothing at all arrived
    EXPECT_EQ(last_status, TOVRIN_ERR_READ);
}

// The rest of an answer too long for the buffer, each read of it taking
// nearly the bus time-out, is dropped for 5 s at most: then the read fails
// (231) with the part that fits kept.
TEST_F(MessageExchange, DroppingASlowLongAnswerStopsAfterFiveSeconds) {
    FakeClock clock;
    ScopedClock scoped{clock};
    bus.replies.push_back({std::string(tovrin_MAX_CMD, 'A') + std::string(60000, 'B')});
    bus.on_read = [&] { clock.advance(std::chrono::milliseconds(100)); };
    EXPECT_EQ(receive("LONG?").size(), 148u);
    EXPECT_EQ(last_status, TOVRIN_ERR_READ);
    EXPECT_EQ(bus.calls_starting("ibrd").size(), 1u + 50u);
}

// A read that reports success with no byte, or a count outside what it was
// asked for, delivered no answer the driver can trust: a failed read, with
// an empty answer (never the buffer's old bytes) and the count in the detail.
TEST_F(MessageExchange, AReadWithACountThatCannotBeIsAFailedRead) {
    struct Case {
        long count;
        const char* detail;
    };
    const Case cases[] = {
        {0, "ibrd reported success with no byte (ibcntl 0)"},
        {-1, "ibrd reported ibcntl -1 for at most 150 bytes"},
        {151, "ibrd reported ibcntl 151 for at most 150 bytes"},
        {5000, "ibrd reported ibcntl 5000 for at most 150 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        bus.replies.push_back({"OK\r\n"});
        bus.forced_count = c.count;
        EXPECT_EQ(receive("X?"), "");
        EXPECT_EQ(last_status, TOVRIN_ERR_READ);
        char detail[tovrin_MAX_CMD] = {};
        ASSERT_EQ(tovrin_error_detail(detail), 0);
        EXPECT_EQ(std::string(detail), std::string("tovrin_receive_scpi(instrument 1, GPIB): "
                                                   "TOVRIN_ERR_READ: ") +
                                           c.detail);
        bus.replies.clear();
    }
}

// Numbers outside 1 to 10 and closed slots inside that range get the same code, and the answer
// buffer keeps its text.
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

// The limit applies before the line feed is added: 150 characters pass and leave as 151 bytes,
// while 151 are refused with nothing sent, not even a shortened part.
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
