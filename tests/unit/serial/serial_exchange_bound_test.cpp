// The total bound of an RS-232 exchange on the fake port's clock: a meter
// that trickles every reply in just inside the time-out is given up at the
// bound, while a slow but sound exchange with every repeat it may need is
// never cut, each exchange under a bound of its own.
#include <deque>
#include <string>
#include <vector>

#include "core/driver_state.h"
#include "serial/serial_port.h"
#include "serial/serial_protocol.h"
#include "serial/serial_slots.h"
#include "serial/serial_state.h"
#include "support/fake_serial_port.h"
#include "tovrin.h"

namespace tovrin::testing {
namespace {

using core::state;
using Bytes = std::vector<std::string>;
using Pieces = std::vector<FakeSerialPort::Piece>;

const std::string kAck(1, ACK);
const std::string kNak(1, NAK);
const std::string kEot(1, EOT);
const std::string kFrame = "\0041122sr" + answer_block("*IDN?\n", true);
const std::string kPoll = "\0041122po\x05";

// A meter that waits before every piece of every reply. Text frames get
// the scripted replies, then ACK; the poll and each NAK get the next
// scripted block, then EOT; an ACK to a block gets EOT.
struct SlowMeter {
    double wait = 0.0;
    // 2: STX, then the rest; 3: STX, the text with its ETX, the check.
    int block_pieces = 2;
    std::deque<std::string> frame_replies;
    std::deque<std::string> blocks;

    Pieces respond(const std::string& written) {
        if (written.size() > 7 && written.compare(5, 2, "sr") == 0) {
            return {{wait, take(frame_replies, kAck)}};
        }
        if (written == kPoll || written == kNak) return split(take(blocks, kEot));
        return {{wait, kEot}};
    }

private:
    static std::string take(std::deque<std::string>& queue, const std::string& otherwise) {
        if (queue.empty()) return otherwise;
        std::string next = queue.front();
        queue.pop_front();
        return next;
    }
    Pieces split(const std::string& block) const {
        if (block == kEot) return {{wait, kEot}};
        std::size_t etx = block.find(static_cast<char>(ETX));
        if (block_pieces == 2) return {{wait, block.substr(0, 1)}, {wait, block.substr(1)}};
        return {{wait, block.substr(0, 1)},
                {wait, block.substr(1, etx)},
                {wait, block.substr(etx + 1)}};
    }
};

class ExchangeBound : public FakePortTest {
protected:
    void SetUp() override {
        FakePortTest::SetUp();
        serial::init_serial_tables();
        state.interface_kind = tovrin_SERIAL;
        ASSERT_EQ(serial::serial_open_slot(1, 9600, 1, 2).slot, 1);
        serial::serial_state.nak_retry_limit = 5;
        serial::serial_state.block_check_enabled = 1;
        port.on_write_paced = [this](const std::string& written) { return meter.respond(written); };
    }

    void use_timeout(double seconds) { ASSERT_EQ(serial::SetComTime(1, seconds), 0); }

    SlowMeter meter;
    char answer[tovrin_MAX_CMD] = {};
};

TEST_F(ExchangeBound, AMeterTricklingInEveryReplyIsGivenUpAtTheBound) {
    constexpr double kTimeout = 1.0;
    use_timeout(kTimeout);
    // Each of the driver's reads waits 0.95 s: five NAKs and four stray
    // bytes to the frame (behind each of which a reply is waited for a
    // whole time-out), then refused blocks in three pieces each.
    meter.wait = 0.95;
    meter.block_pieces = 3;
    meter.frame_replies.assign(5, kNak);
    meter.frame_replies.insert(meter.frame_replies.end(), 4, "?");
    meter.blocks.assign(6, corrupt_block("TOVRIN\r\n"));

    EXPECT_EQ(tovrin_receive_scpi(1, "*IDN?", answer), TOVRIN_ERR_READ);
    EXPECT_LE(port.elapsed(), serial::exchange_bound_seconds(kTimeout));
    EXPECT_GT(port.elapsed(), serial::exchange_bound_seconds(kTimeout) - kTimeout);
    EXPECT_STREQ(answer, "");
    // 10 frames take 13.6 s, each refused block 2.85 s: the third is
    // not waited for, and asked for no further.
    Bytes expected(10, kFrame);
    expected.insert(expected.end(), {kPoll, kNak, kNak});
    EXPECT_EQ(port.writes, expected);
}

TEST_F(ExchangeBound, SlowSoundExchangesWithEveryRepeatAreNotCut) {
    struct Case {
        const char* what;
        double timeout;
        double wait;
    };
    const Case cases[] = {
        {"every reply nearly a time-out late", 1.0, 0.95},
        // Nothing is waited for; repeats still go out.
        {"time-out 0, replies at once", 0.0, 0.0},
    };
    Bytes expected{kFrame, kFrame, kFrame, kFrame, kFrame, kFrame, kPoll};
    expected.insert(expected.end(), 5, kNak);
    expected.push_back(kAck);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        use_timeout(c.timeout);
        // Two in a row: each exchange has a bound of its own.
        for (int exchange = 0; exchange < 2; ++exchange) {
            meter.wait = c.wait;
            meter.frame_replies.assign(5, kNak);
            meter.blocks.assign(5, corrupt_block("GOOD\r\n"));
            meter.blocks.push_back(answer_block("GOOD\r\n", true));
            port.writes.clear();
            double start = port.elapsed();
            EXPECT_EQ(tovrin_receive_scpi(1, "*IDN?", answer), 0);
            EXPECT_STREQ(answer, "GOOD");
            EXPECT_EQ(port.writes, expected);
            EXPECT_LE(port.elapsed() - start, serial::exchange_bound_seconds(c.timeout));
        }
    }
}

}  // namespace
}  // namespace tovrin::testing
