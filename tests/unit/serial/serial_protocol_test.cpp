// The block protocol byte for byte: frames, block check, the ACK/NAK/EOT
// handshake and its repeat counting, answer blocks and their cut.
#include "serial/serial_protocol.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/driver_state.h"
#include "serial/serial_port.h"
#include "serial/serial_slots.h"
#include "serial/serial_state.h"
#include "support/fake_serial_port.h"
#include "tovrin.h"

namespace tovrin::testing {
namespace {

using core::state;
using Bytes = std::vector<std::string>;

const std::string kAck(1, ACK);
const std::string kNak(1, NAK);
const std::string kEot(1, EOT);
const std::string kStx(1, STX);

// The worked example: group 1, user 2, block check on.
const std::string kIdnFrame = "\0041122sr\x02*IDN?\n\x03\xDF";
const std::string kIdnPoll = "\0041122po\x05";
const std::string kRstFrame = "\0041122sr\x02*RST\n\x03\xF6";

// The protocol operations take the slot as the route resolves it, once per
// exchange; a slot that does not resolve never reaches them.
int send_poll_frame(int slot) {
    const serial::SerialSlot* entry = serial::open_serial_slot(slot);
    return entry == nullptr ? TOVRIN_ERR_NOT_OPEN : serial::serial_send_frame(*entry, "po", "");
}

int read_block(int slot, char* answer, std::size_t answer_size = tovrin_MAX_CMD) {
    const serial::SerialSlot* entry = serial::open_serial_slot(slot);
    return entry == nullptr ? TOVRIN_ERR_NOT_OPEN
                            : serial::serial_read_block(*entry, answer, answer_size);
}

class SerialProtocol : public FakePortTest {
protected:
    void SetUp() override {
        FakePortTest::SetUp();
        serial::init_serial_tables();
        state.interface_kind = tovrin_SERIAL;
        ASSERT_EQ(serial::serial_open_slot(1, 9600, 1, 2).slot, 1);
        serial::serial_state.nak_retry_limit = 5;
        serial::serial_state.block_check_enabled = 1;
        port.calls.clear();
    }

    void script(const Bytes& replies) {
        for (const std::string& reply : replies) port.reply(reply);
    }

    char answer[tovrin_MAX_CMD] = {};
};

TEST_F(SerialProtocol, QueryFollowsTheWorkedExample) {
    script({kAck, answer_block("TOVRIN,METER\r\n", true), kEot});

    EXPECT_EQ(tovrin_receive_scpi(1, "*IDN?", answer), 0);
    EXPECT_EQ(port.writes, (Bytes{kIdnFrame, kIdnPoll, kAck}));
    EXPECT_STREQ(answer, "TOVRIN,METER");
    // The pause follows the reply to the text frame; the poll has its own
    // flush; the trailing EOT is read and dropped.
    EXPECT_EQ(port.calls, (Bytes{"flush", "write", "sleep 0.01", "flush", "write", "write"}));
    EXPECT_TRUE(port.input.empty());
}

TEST_F(SerialProtocol, FramesCarryAddressDigitsSelectCodeAndOptionalCheck) {
    struct Case {
        int group, user, block_check;
        const char* message;
        std::string frame;
    };
    const Case cases[] = {
        {3, 7, 0, "*RST", "\0043377sr\x02*RST\n\x03"},
        {3, 7, 1, "*IDN?", "\0043377sr\x02*IDN?\n\x03\xDF"},
        {10, 15, 0, "X", "\004AAFFsr\x02X\n\x03"},
        // An empty message is a text frame holding its line feed, never a poll.
        {0, 0, 1, "", "\0040000sr\x02\n\x03\x89"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(visible(c.frame));
        int slot = serial::serial_open_slot(2, 9600, c.group, c.user).slot;
        ASSERT_GT(slot, 1);
        serial::serial_state.block_check_enabled = c.block_check;
        port.writes.clear();
        port.reply(kAck);
        EXPECT_EQ(tovrin_send_scpi(slot, c.message), 0);
        EXPECT_EQ(port.writes, Bytes{c.frame});
        serial::serial_close_slot(slot);
    }
}

TEST_F(SerialProtocol, PollFrameIsEightBytesWithOrWithoutBlockCheck) {
    for (int block_check : {0, 1}) {
        serial::serial_state.block_check_enabled = block_check;
        port.writes.clear();
        EXPECT_EQ(send_poll_frame(1), 0);
        EXPECT_EQ(port.writes, Bytes{kIdnPoll});
    }
}

TEST_F(SerialProtocol, RepliesToATextFrameAreCountedAndBounded) {
    struct Case {
        const char* what;
        Bytes replies;
        std::size_t frames_sent;
        int result;
    };
    const Bytes five_naks(5, kNak);
    Bytes five_naks_then_ack = five_naks;
    five_naks_then_ack.push_back(kAck);
    Bytes strays_then_naks(3, kStx);
    strays_then_naks.insert(strays_then_naks.end(), five_naks_then_ack.begin(),
                            five_naks_then_ack.end());
    Bytes ten_strays_then_ack(10, kStx);
    ten_strays_then_ack.push_back(kAck);

    const Case cases[] = {
        {"ACK at once", {kAck}, 1, 0},
        {"five NAKs are retried", five_naks_then_ack, 6, 0},
        {"the sixth NAK ends it", Bytes(6, kNak), 6, TOVRIN_ERR_NAK_LIMIT},
        {"EOT refuses the frame", {kEot}, 1, TOVRIN_ERR_EOT},
        {"stray bytes do not count as NAKs", strays_then_naks, 9, 0},
        {"ten stray bytes are repeated", ten_strays_then_ack, 11, 0},
        {"the eleventh stray byte ends it", Bytes(11, "\x7F"), 11, TOVRIN_ERR_NAK_LIMIT},
        {"a silent instrument times out", {}, 1, TOVRIN_ERR_READ},
        // A reply behind a stray byte is the reply: the frame is not
        // repeated, so the instrument does not take it twice.
        {"an ACK behind a stray byte takes the frame", {"\x7F" + kAck}, 1, 0},
        {"a NAK behind a stray byte is counted", {"?" + kNak, "?" + kAck}, 2, 0},
        {"EOT behind a stray byte refuses the frame", {"?" + kEot}, 1, TOVRIN_ERR_EOT},
        {"ten stray bytes in a row, then the ACK", {std::string(10, '?') + kAck}, 1, 0},
        {"an eleventh stray byte in a row ends it", {std::string(11, '?')}, 1,
         TOVRIN_ERR_NAK_LIMIT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        port.writes.clear();
        port.calls.clear();
        port.replies.clear();
        script(c.replies);
        EXPECT_EQ(tovrin_send_scpi(1, "*RST"), c.result);
        EXPECT_EQ(port.writes, Bytes(c.frames_sent, kRstFrame));
        // The input queue is emptied before the first transmission only.
        EXPECT_EQ(port.calls_starting("flush").size(), 1u);
        // One pause after each reply byte.
        std::size_t reply_bytes = 0;
        for (const std::string& reply : c.replies) reply_bytes += reply.size();
        EXPECT_EQ(port.calls_starting("sleep 0.01").size(), reply_bytes);
    }
}

// A stray byte, then the ACK a moment later (a late byte of an earlier
// reply just before ours): the ACK is waited for within the time-out, and
// the frame goes once. Only when nothing follows for a whole time-out is
// the frame repeated.
TEST_F(SerialProtocol, TheReplyBehindAStrayByteIsWaitedForWithinTheTimeout) {
    constexpr double kTimeout = 0.2;
    ASSERT_EQ(serial::SetComTime(1, kTimeout), 0);
    struct Case {
        const char* what;
        double ack_after;  // the ACK's delay behind the stray byte
        std::size_t frames_sent;
    };
    const Case cases[] = {
        {"the ACK within the time-out", 0.9 * kTimeout, 1},
        {"the ACK after it", 1.5 * kTimeout, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        port.writes.clear();
        port.input.clear();
        bool first = true;
        port.on_write_paced = [&](const std::string&) -> std::vector<FakeSerialPort::Piece> {
            if (!first) return {};
            first = false;
            return {{0.01, "?"}, {c.ack_after, kAck}};
        };
        double start = port.elapsed();
        EXPECT_EQ(tovrin_send_scpi(1, "*RST"), 0);
        EXPECT_EQ(port.writes, Bytes(c.frames_sent, kRstFrame));
        // The repeat went after one time-out of waiting behind the stray byte.
        if (c.frames_sent == 2) {
            EXPECT_GE(port.elapsed() - start, 0.01 + kTimeout);
        }
    }
    port.on_write_paced = nullptr;
}

TEST_F(SerialProtocol, AnswerBlocksAreCheckedAndRepeatedOnNak) {
    struct Case {
        const char* what;
        int block_check;
        Bytes replies;  // to the command frame, the poll, then each ACK or NAK
        Bytes written_after_poll;
        int result;
        const char* answer;
    };
    const std::string good = answer_block("GOOD\r\n", true);
    const std::string bad = corrupt_block("BAD\r\n");
    Bytes five_bad = {kAck, bad, bad, bad, bad, bad, good, kEot};
    Bytes six_bad = {kAck, bad, bad, bad, bad, bad, bad};

    const Case cases[] = {
        {"a bad block is refused and its repeat taken",
         1,
         {kAck, bad, good, kEot},
         {kNak, kAck},
         0,
         "GOOD"},
        {"five bad blocks are still retried",
         1,
         five_bad,
         {kNak, kNak, kNak, kNak, kNak, kAck},
         0,
         "GOOD"},
        {"the sixth bad block gets its NAK, then 300", 1, six_bad, Bytes(6, kNak),
         TOVRIN_ERR_NAK_LIMIT, "untouched"},
        {"EOT instead of a block is not acknowledged",
         1,
         {kAck, kEot},
         {},
         TOVRIN_ERR_EOT,
         "untouched"},
        // Without the check the byte after ETX is not read as one: it is the
        // trailing byte, here an EOT.
        {"block check off reads no check byte",
         0,
         {kAck, answer_block("ABCDE", false), kEot},
         {kAck},
         0,
         "ABC"},
        // A failed read hands back what was accepted of the answer: nothing.
        {"a missing block check byte times out",
         1,
         {kAck, answer_block("ABCDE", false)},
         {},
         TOVRIN_ERR_READ,
         ""},
        {"a silent instrument times out", 1, {kAck}, {}, TOVRIN_ERR_READ, ""},
        // The block starts at its STX: noise before it is skipped, with the
        // check on or off, and never becomes part of the answer.
        {"noise before the STX is skipped",
         1,
         {kAck, "?" + answer_block("OK\r\n", true), kEot},
         {kAck},
         0,
         "OK"},
        {"noise before the STX is skipped without the check",
         0,
         {kAck, std::string("?\x7F") + kAck + answer_block("OK\r\n", false), kEot},
         {kAck},
         0,
         "OK"},
        {"noise as long as a block is skipped",
         0,
         {kAck, std::string(serial::kMaxNoiseBytes, '?') + answer_block("OK\r\n", false), kEot},
         {kAck},
         0,
         "OK"},
        {"one noise byte more ends the read",
         0,
         {kAck, std::string(serial::kMaxNoiseBytes + 1, '?') + answer_block("OK\r\n", false)},
         {},
         TOVRIN_ERR_READ,
         ""},
        // A block whose STX was lost is not taken from its middle.
        {"a block without its STX is not read",
         1,
         {kAck, answer_block("OK\r\n", true).substr(1)},
         {},
         TOVRIN_ERR_READ,
         ""},
        {"EOT after noise refuses the answer",
         1,
         {kAck, "??" + kEot},
         {},
         TOVRIN_ERR_EOT,
         "untouched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serial::serial_state.block_check_enabled = c.block_check;
        port.writes.clear();
        port.replies.clear();
        port.input.clear();
        script(c.replies);
        std::snprintf(answer, sizeof answer, "untouched");
        EXPECT_EQ(tovrin_receive_scpi(1, "*IDN?", answer), c.result);
        ASSERT_GE(port.writes.size(), 2u);
        EXPECT_EQ(port.writes[1], kIdnPoll);
        EXPECT_EQ(Bytes(port.writes.begin() + 2, port.writes.end()), c.written_after_poll);
        EXPECT_STREQ(answer, c.answer);
    }
}

// After the sixth NAK the instrument sends the refused block once more, a
// moment later. The failing call waits for it and drops it, so the next
// exchange does not take its bytes for replies.
TEST_F(SerialProtocol, TheRepeatAfterTheNakLimitIsWaitedForAndDropped) {
    const std::string bad = corrupt_block("TOVRIN,METER\r\n");
    int polls = 0;
    port.on_write_paced = [&](const std::string& written) -> std::vector<FakeSerialPort::Piece> {
        if (written == kIdnPoll && ++polls > 1) {
            return {{0.01, answer_block("0\r\n", true)}};
        }
        if (written == kIdnPoll || written == kNak) return {{0.05, kStx}, {0.01, bad.substr(1)}};
        if (written == kAck) return {{0.01, kEot}};
        return {{0.01, kAck}};  // to a text frame
    };
    EXPECT_EQ(tovrin_receive_scpi(1, "*IDN?", answer), TOVRIN_ERR_NAK_LIMIT);
    EXPECT_EQ(Bytes(port.writes.begin() + 2, port.writes.end()), Bytes(6, kNak));
    // It ends with the input emptied.
    EXPECT_EQ(port.calls.back(), "flush");

    port.writes.clear();
    EXPECT_EQ(tovrin_receive_scpi(1, "*TST?", answer), 0);
    EXPECT_STREQ(answer, "0");
    EXPECT_EQ(port.writes.size(), 3u);  // frame, poll, ACK: no repeat of the frame
}

TEST_F(SerialProtocol, TheWaitForQuietAfterTheNakLimitIsBounded) {
    const std::string bad = corrupt_block("X\r\n");
    int naks = 0;
    port.on_write_paced = [&](const std::string& written) -> std::vector<FakeSerialPort::Piece> {
        if (written == kIdnPoll) return {{0.0, bad}};
        if (written != kNak) return {{0.0, kAck}};
        if (++naks < 6) return {{0.0, bad}};
        // A line that never falls quiet: a byte every 0.1 s, for 10 s.
        return std::vector<FakeSerialPort::Piece>(100, {0.1, "?"});
    };
    EXPECT_EQ(tovrin_receive_scpi(1, "*IDN?", answer), TOVRIN_ERR_NAK_LIMIT);
    double waited = port.elapsed() - 0.01;  // the pause after the frame's ACK
    EXPECT_GE(waited, serial::kSettleLimitSeconds - 0.1);
    EXPECT_LE(waited, serial::kSettleLimitSeconds + 1e-9);
    EXPECT_EQ(port.calls.back(), "flush");
}

TEST_F(SerialProtocol, AnswerLosesItsLastTwoCharacters) {
    struct Case {
        const char* text;
        const char* answer;
    };
    const Case cases[] = {{"ABCDE", "ABC"}, {"AB", ""}, {"A", ""}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        port.input = answer_block(c.text, true);
        std::snprintf(answer, sizeof answer, "untouched");
        EXPECT_EQ(read_block(1, answer), 0);
        EXPECT_STREQ(answer, c.answer);
    }
}

TEST_F(SerialProtocol, BlockTextIsBoundedByTheCallersBuffer) {
    char small[4] = {'x', 'x', 'x', 'x'};
    port.input = answer_block("ABCDEFG\r\n", true);
    EXPECT_EQ(read_block(1, small, sizeof small), 0);
    EXPECT_STREQ(small, "ABC");
}

TEST_F(SerialProtocol, FailedFrameWriteIsReportedAndNothingIsRead) {
    port.fail_next("write", TOVRIN_COM_ERR_WRITE);
    port.input = kAck;  // would be taken for the reply if anything read it
    EXPECT_EQ(tovrin_send_scpi(1, "*RST"), TOVRIN_ERR_WRITE);
    EXPECT_EQ(port.read_calls, 0);

    port.reply(kAck);
    port.fail_next("write", TOVRIN_COM_ERR_TIMEOUT, 2);  // the poll
    EXPECT_EQ(tovrin_receive_scpi(1, "*IDN?", answer), TOVRIN_ERR_WRITE);
    EXPECT_EQ(port.writes.size(), 3u);
}

TEST_F(SerialProtocol, ExchangesOnSlotsThatAreNotOpenWriteNothing) {
    for (int slot : {0, 2, 9, 10, -1, 1000}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(tovrin_send_scpi(slot, "*RST"), TOVRIN_ERR_NOT_OPEN);
        EXPECT_EQ(tovrin_receive_scpi(slot, "*IDN?", answer), TOVRIN_ERR_NOT_OPEN);
        EXPECT_EQ(send_poll_frame(slot), TOVRIN_ERR_NOT_OPEN);
        EXPECT_EQ(read_block(slot, answer), TOVRIN_ERR_NOT_OPEN);
    }
    EXPECT_TRUE(port.writes.empty());
    EXPECT_TRUE(port.calls.empty());
}

}  // namespace
}  // namespace tovrin::testing
