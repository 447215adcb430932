// The serial front byte by byte, with the test as the controller on the
// pty's slave side: the worked *IDN? exchange, address digits, frames for
// nobody, refused checks and the repeats of a refused block.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "e2e/serial_sim_session.h"

namespace tovrin::e2e {
namespace {

using std::chrono::steady_clock;
using namespace std::string_literals;

const std::string kAck = "\x06";
const std::string kNak = "\x15";
const std::string kEot = "\x04";

// XOR of the text and its ETX, bit 7 set.
char check_of(const std::string& text_with_etx) {
    unsigned int check = 0;
    for (char byte : text_with_etx) check ^= static_cast<unsigned char>(byte);
    return static_cast<char>(check | 0x80U);
}

std::string text_frame(const std::string& digits, const std::string& text, bool with_check) {
    std::string frame = "\x04" + digits + "sr\x02" + text + "\x03";
    if (with_check) frame += check_of(text + "\x03");
    return frame;
}

std::string poll_frame(const std::string& digits) {
    return "\x04" + digits + "po\x05";
}

std::string answer_block(const std::string& text, bool with_check) {
    std::string block = "\x02" + text + "\x03";
    if (with_check) block += check_of(text + "\x03");
    return block;
}

class SerialWire : public SerialSimSession {
protected:
    void open_wire() {
        fd_ = ::open(server_.device_path().c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd_, 0);
    }
    void TearDown() override {
        if (fd_ >= 0) ::close(fd_);
        SerialSimSession::TearDown();
    }

    void send(const std::string& bytes) {
        ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Up to count bytes, waiting at most seconds for them all.
    std::string reply(std::size_t count, double seconds = kAnswerTimeout) {
        std::string got;
        auto give_up = steady_clock::now() + std::chrono::duration<double>(seconds);
        while (got.size() < count && steady_clock::now() < give_up) {
            pollfd entry{.fd = fd_, .events = POLLIN, .revents = 0};
            if (poll(&entry, 1, 10) <= 0) continue;
            char chunk[256];
            std::size_t wanted = std::min(sizeof chunk, count - got.size());
            ssize_t length = ::read(fd_, chunk, wanted);
            if (length > 0) got.append(chunk, static_cast<std::size_t>(length));
        }
        return got;
    }

    std::string exchange(const std::string& bytes, std::size_t count,
                         double seconds = kAnswerTimeout) {
        send(bytes);
        return reply(count, seconds);
    }

    int fd_ = -1;
};

TEST_F(SerialWire, TheIdentificationQueryByteForByte) {
    start_line({{.group = 1, .user = 2}}, true);
    open_wire();
    const std::string frame = "\x04\x31\x31\x32\x32\x73\x72\x02\x2A\x49\x44\x4E\x3F\x0A\x03\xDF"s;
    EXPECT_EQ(frame, text_frame("1122", "*IDN?\n", true));
    EXPECT_EQ(exchange(frame, 1), kAck);
    const std::string block = answer_block("TOVRIN,SIMULATED METER,0,1.0\r\n", true);
    EXPECT_EQ(exchange("\x04\x31\x31\x32\x32\x70\x6F\x05"s, block.size()), block);
    EXPECT_EQ(exchange(kAck, 1), kEot);
    // Nothing follows the EOT.
    EXPECT_EQ(reply(1, kShortTimeout), "");
}

TEST_F(SerialWire, AddressDigitsInEitherCaseAndFramesForNobody) {
    const MeterAddress meter{.group = 10, .user = 11};
    start_line({meter});
    open_wire();
    EXPECT_EQ(exchange(text_frame("aabb", "*CLS\n", false), 1), kAck);
    EXPECT_EQ(exchange(text_frame("AABB", "*ESE 8\n", false), 1), kAck);
    // Another pair, and digits that do not come in pairs: no reply at all.
    EXPECT_EQ(exchange(text_frame("BBAA", "*RST\n", false), 1, kShortTimeout), "");
    EXPECT_EQ(exchange(text_frame("ABBB", "*RST\n", false), 1, kShortTimeout), "");
    EXPECT_EQ(exchange(poll_frame("BBAA"), 1, kShortTimeout), "");
    // Nothing to answer.
    EXPECT_EQ(exchange(poll_frame("aabb"), 1), kEot);
    EXPECT_EQ(received(meter), (std::vector<std::string>{"*CLS\n", "*ESE 8\n"}));
}

TEST_F(SerialWire, AFrameWithAWrongCheckIsRefusedAndNotTaken) {
    const MeterAddress meter{.group = 1, .user = 2};
    start_line({meter}, true);
    open_wire();
    std::string frame = text_frame("1122", "*RST\n", true);
    frame.back() = static_cast<char>(frame.back() ^ 0x01);
    EXPECT_EQ(exchange(frame, 1), kNak);
    // Without its check character the frame is no frame: the next EOT starts anew.
    std::string cut = text_frame("1122", "*CLS\n", false);
    EXPECT_EQ(exchange(cut + text_frame("1122", "*ESE 4\n", true), 1), kAck);
    EXPECT_EQ(received(meter), (std::vector<std::string>{"*ESE 4\n"}));
}

TEST_F(SerialWire, ARefusedBlockGoesAgainTenTimesThenTheAnswerEnds) {
    start_line({{.group = 1, .user = 2}});
    open_wire();
    ASSERT_EQ(exchange(text_frame("1122", "*TST?\n", false), 1), kAck);
    const std::string block = answer_block("0\r\n", false);
    EXPECT_EQ(exchange(poll_frame("1122"), block.size()), block);
    for (int repeat = 1; repeat <= 10; ++repeat) {
        EXPECT_EQ(exchange(kNak, block.size()), block) << repeat;
    }
    EXPECT_EQ(exchange(kNak, 1), kEot);
    // The answer is gone: a new poll finds nothing.
    EXPECT_EQ(exchange(poll_frame("1122"), 1), kEot);
}

TEST_F(SerialWire, NoiseAndEotTakeTheBlocksPlace) {
    const MeterAddress meter{.group = 1, .user = 2};
    start_line({meter});
    open_wire();
    ASSERT_TRUE(server_.inject_fault(meter, sim::SerialFault::kNoiseBeforeBlock, 1));
    ASSERT_TRUE(server_.inject_fault(meter, sim::SerialFault::kEotForBlock, 1, 1));
    ASSERT_EQ(exchange(text_frame("1122", "*TST?\n", false), 1), kAck);
    const std::string block = answer_block("0\r\n", false);
    EXPECT_EQ(exchange(poll_frame("1122"), block.size() + 1), "?" + block);
    // The repeat is the second block: EOT instead, and the answer is over.
    EXPECT_EQ(exchange(kNak, 1), kEot);
    EXPECT_EQ(exchange(poll_frame("1122"), 1), kEot);
}

TEST_F(SerialWire, AnEndlessRecordListStartsOverAtItsEnd) {
    const MeterAddress meter{.group = 1, .user = 2};
    start_line({meter});
    open_wire();
    ASSERT_TRUE(server_.set_cooling_law(
        meter, {.hot_resistance_ohm = 0.0, .time_constant_s = 30.0, .sample_interval_s = 1.0}));
    for (const char* command : {"CCUR:STAT 1\n", "CCUR:INIT\n"}) {
        ASSERT_EQ(exchange(text_frame("1122", command, false), 1), kAck);
    }
    ASSERT_TRUE(server_.advance_clock(1.5));
    ASSERT_EQ(exchange(text_frame("1122", "CCUR:ABOR\n", false), 1), kAck);
    ASSERT_EQ(server_.cooling_record_count(meter), 2);
    ASSERT_TRUE(server_.inject_fault(meter, sim::SerialFault::kEndlessRecords, 1));
    ASSERT_EQ(exchange(text_frame("1122", "CCUR:DATA?\n", false), 1), kAck);
    // Each block up to its ETX: the first, the second, then the first again.
    auto block = [this] {
        std::string got;
        while (got.empty() || got.back() != '\x03') {
            std::string byte = reply(1);
            if (byte.empty()) break;
            got += byte;
        }
        return got;
    };
    send(poll_frame("1122"));
    const std::string first = block();
    send(kAck);
    const std::string second = block();
    EXPECT_EQ(first.substr(0, 7), std::string(1, '\x02') + "0.000S");
    EXPECT_EQ(second.substr(0, 7), std::string(1, '\x02') + "1.000S");
    EXPECT_EQ(exchange(kAck, first.size()), first);
    EXPECT_EQ(exchange(kAck, second.size()), second);
}

TEST_F(SerialWire, ATrickledReplyComesByteByByteUntilTheControllerSpeaks) {
    const MeterAddress meter{.group = 1, .user = 2};
    start_line({meter});
    ASSERT_TRUE(server_.set_trickle_interval(0.1));
    open_wire();
    ASSERT_EQ(exchange(text_frame("1122", "*IDN?\n", false), 1), kAck);
    ASSERT_TRUE(server_.inject_fault(meter, sim::SerialFault::kTrickle, 1));
    send(poll_frame("1122"));
    // A tenth of a second a byte: well under half of the block in 0.35 s.
    std::string first = reply(40, 0.35);
    EXPECT_GE(first.size(), 2u);
    EXPECT_LE(first.size(), 4u);
    EXPECT_EQ(first[0], '\x02');
    // A NAK ends the trickle; the repeat goes out at once.
    const std::string block = answer_block(std::string(kSerialIdentity) + "\r\n", false);
    EXPECT_EQ(exchange(kNak, block.size(), 0.3), block);
}

TEST_F(SerialWire, AHangUpEndsTheLineAndTheMetersServeOnANewOne) {
    const MeterAddress meter{.group = 1, .user = 2};
    start_line({meter});
    open_wire();
    ASSERT_TRUE(server_.inject_fault(meter, sim::SerialFault::kHangUp, 1));
    send(text_frame("1122", "*RST\n", false));
    // The old line reads end of file or fails once it has hung up.
    pollfd entry{.fd = fd_, .events = POLLIN, .revents = 0};
    ASSERT_EQ(poll(&entry, 1, 3000), 1);
    EXPECT_NE(entry.revents & POLLHUP, 0);
    char byte = 0;
    EXPECT_LE(::read(fd_, &byte, 1), 0);
    // The new pty may have the old one's number; the old descriptor stays dead.
    ::close(fd_);
    open_wire();
    EXPECT_EQ(exchange(text_frame("1122", "*CLS\n", false), 1), kAck);
    EXPECT_EQ(received(meter), (std::vector<std::string>{"*CLS\n"}));
}

}  // namespace
}  // namespace tovrin::e2e
