// Answers at and past the length of one block: a full block, an answer in
// two blocks, and a block whose text runs on past the 149 bytes a block may
// hold, read to its end and dropped so that the line is left clean.
#include <cstdio>
#include <string>
#include <vector>

#include "core/driver_state.h"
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
const std::string kPoll = "\0041122po\x05";

std::string chars(std::size_t count, char fill = 'A') {
    return std::string(count, fill);
}

class SerialLongAnswer : public FakePortTest {
protected:
    void SetUp() override {
        FakePortTest::SetUp();
        serial::init_serial_tables();
        state.interface_kind = tovrin_SERIAL;
        ASSERT_EQ(serial::serial_open_slot(1, 9600, 1, 2).slot, 1);
        serial::serial_state.nak_retry_limit = 5;
        serial::serial_state.block_check_enabled = 1;
    }

    char answer[tovrin_MAX_CMD] = {};
};

TEST_F(SerialLongAnswer, BlocksAreJoinedAndWhatDoesNotFitIsDropped) {
    struct Case {
        const char* what;
        int block_check;
        Bytes replies;  // to the query frame, the poll, then each ACK or NAK
        Bytes written_after_poll;
        int result;
        std::string answer;
    };
    // 200 characters in one block: 51 past what a block may hold.
    const std::string overlong = chars(198) + "\r\n";
    const Case cases[] = {
        {"a full block of 149 bytes",
         1,
         {kAck, answer_block(chars(147) + "\r\n", true), kEot},
         {kAck},
         0,
         chars(147)},
        {"148 characters in two blocks",
         1,
         {kAck, answer_block(chars(148) + "\r", true), answer_block("\n", true), kEot},
         {kAck, kAck},
         0,
         chars(148)},
        {"149 characters in two blocks",
         1,
         {kAck, answer_block(chars(149), true), answer_block("\r\n", true), kEot},
         {kAck, kAck},
         0,
         chars(149)},
        {"150 characters do not fit",
         1,
         {kAck, answer_block(chars(149), true), answer_block("B\r\n", true), kEot},
         {kAck, kAck},
         TOVRIN_ERR_ANSWER_TOO_LONG,
         chars(149)},
        {"a block running past 149 bytes is read to its ETX and acknowledged",
         1,
         {kAck, answer_block(overlong, true), kEot},
         {kAck},
         TOVRIN_ERR_ANSWER_TOO_LONG,
         chars(149)},
        {"its check covers the dropped bytes: a bad one is refused first",
         1,
         {kAck, corrupt_block(overlong), answer_block(overlong, true), kEot},
         {kNak, kAck},
         TOVRIN_ERR_ANSWER_TOO_LONG,
         chars(149)},
        {"a block running past 149 bytes, block check off",
         0,
         {kAck, answer_block(overlong, false), kEot},
         {kAck},
         TOVRIN_ERR_ANSWER_TOO_LONG,
         chars(149)},
        // Only the line feed is past the buffer: all the characters are
        // there, but the block was no sound block.
        {"a block of 150 bytes",
         1,
         {kAck, answer_block(chars(148) + "\r\n", true), kEot},
         {kAck},
         TOVRIN_ERR_ANSWER_TOO_LONG,
         chars(148)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serial::serial_state.block_check_enabled = c.block_check;
        port.writes.clear();
        port.replies.clear();
        for (const std::string& reply : c.replies) port.reply(reply);
        std::snprintf(answer, sizeof answer, "untouched");
        EXPECT_EQ(tovrin_receive_scpi(1, "X?", answer), c.result);
        EXPECT_EQ(answer, c.answer);
        ASSERT_GE(port.writes.size(), 2u);
        EXPECT_EQ(port.writes[1], kPoll);
        EXPECT_EQ(Bytes(port.writes.begin() + 2, port.writes.end()), c.written_after_poll);
        // Everything up to the closing EOT was read.
        EXPECT_TRUE(port.input.empty());
    }
}

// The rest of a long block and the EOT after it arrive late, as on a real
// line: once the call returns, nothing of the answer is still on its way.
TEST_F(SerialLongAnswer, TheNextExchangeFindsTheLineClean) {
    serial::serial_state.block_check_enabled = 0;
    const std::string block = answer_block(chars(198) + "\r\n", false);
    int polls = 0;
    port.on_write_paced = [&](const std::string& written) -> std::vector<FakeSerialPort::Piece> {
        if (written == kPoll) {
            if (++polls == 1) return {{0.01, block.substr(0, 120)}, {0.05, block.substr(120)}};
            return {{0.01, answer_block("IDN\r\n", false)}};
        }
        if (written == kAck) return {{0.05, kEot}};
        return {{0.01, kAck}};  // to a text frame
    };
    EXPECT_EQ(tovrin_receive_scpi(1, "X?", answer), TOVRIN_ERR_ANSWER_TOO_LONG);
    EXPECT_EQ(answer, chars(149));

    EXPECT_EQ(tovrin_receive_scpi(1, "*IDN?", answer), 0);
    EXPECT_STREQ(answer, "IDN");
}

TEST_F(SerialLongAnswer, ABlockThatNeverEndsIsGivenUpAtTheReadBound) {
    port.reply(kAck);
    port.reply("\x02" + chars(100000, 'x'));
    std::snprintf(answer, sizeof answer, "untouched");
    EXPECT_EQ(tovrin_receive_scpi(1, "X?", answer), TOVRIN_ERR_READ);
    // Nothing was accepted; the block was neither acknowledged nor refused.
    EXPECT_STREQ(answer, "");
    EXPECT_EQ(port.writes.size(), 2u);
    // Read up to 64 KiB, not to the end.
    EXPECT_GT(port.input.size(), 100000u - 64u * 1024u - 512u);
}

}  // namespace
}  // namespace tovrin::testing
