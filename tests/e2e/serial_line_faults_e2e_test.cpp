// The driver over a real pty against a serial line with faults the fake
// port can only pretend: a meter that trickles its replies in, answers too
// long for one block, texts that hold the protocol's own control bytes,
// and a cooling-curve record the meter gives up on.
#include <chrono>
#include <string>
#include <vector>

#include "e2e/serial_sim_session.h"

namespace tovrin::e2e {
namespace {

using Messages = std::vector<std::string>;
using sim::SerialFault;
using std::chrono::steady_clock;

const MeterAddress kMeter{.group = 1, .user = 2};

double seconds_since(steady_clock::time_point start) {
    return std::chrono::duration<double>(steady_clock::now() - start).count();
}

class SerialLineFaults : public SerialSimSession {};

TEST_F(SerialLineFaults, ATextWithProtocolBytesNeverReachesTheLine) {
    const MeterAddress other{.group = 3, .user = 4};
    // Without the block check nothing on the line would catch it.
    start_line({kMeter, other}, false);
    int id = open_serial(kMeter, 0);
    // EOT and address digits would make the rest a frame for the other meter.
    EXPECT_EQ(tovrin_send_scpi(id,
                               "*CLS\x04"
                               "3344sr\x02*RST"),
              TOVRIN_ERR_RESERVED_BYTE);
    // ETX would end the frame after "*ESE 8".
    char answer[tovrin_MAX_CMD] = "untouched";
    EXPECT_EQ(tovrin_receive_scpi(id, "*ESE 8\x03;*ESE?", answer), TOVRIN_ERR_RESERVED_BYTE);
    EXPECT_STREQ(answer, "untouched");
    EXPECT_TRUE(received(other).empty());
    EXPECT_EQ(received(kMeter), Messages{"*IDN?\n"});
    EXPECT_EQ(query(id, "*ESE?"), "0");
}

// The meter answers in blocks of at most 149 bytes.
class LongAnswers : public SerialSimSession, public ::testing::WithParamInterface<int> {};

TEST_P(LongAnswers, AreJoinedOrCutAndTheLineStaysClean) {
    const int block_check = GetParam();
    start_line({kMeter}, block_check == 1);
    int id = open_serial(kMeter, block_check);
    const std::string identity = kSerialIdentity;

    // Five identifications and two self-tests: 148 characters in two blocks.
    std::string joined = identity;
    for (int i = 0; i < 4; ++i) joined += ";" + identity;
    EXPECT_EQ(query(id, "*IDN?;*IDN?;*IDN?;*IDN?;*IDN?;*TST?;*TST?"), joined + ";0;0");

    // Six are 173: the first 149 come back, the rest is dropped.
    joined += ";" + identity;
    EXPECT_EQ(query(id, "*IDN?;*IDN?;*IDN?;*IDN?;*IDN?;*IDN?", TOVRIN_ERR_ANSWER_TOO_LONG),
              joined.substr(0, 149));
    EXPECT_EQ(query(id, "*IDN?"), identity);
    EXPECT_EQ(tovrin_system_error(id), 0);
}

INSTANTIATE_TEST_SUITE_P(BlockCheck, LongAnswers, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& param_info) {
                             return param_info.param == 1 ? "On" : "Off";
                         });

// Every reply in pieces (STX, text, check character), each a little inside
// the time-out after the one before.
TEST_F(SerialLineFaults, ASlowMeterIsServedAndATricklingOneGivenUpAtTheExchangeBound) {
    constexpr double kTimeout = 0.2;
    start_line({kMeter}, true);
    int status = -1;
    int id = try_open(kMeter, 1, status, kTimeout);
    ASSERT_EQ(status, 0);

    ASSERT_TRUE(server_.set_reply_pace(0.1));
    EXPECT_EQ(query(id, "*IDN?"), kSerialIdentity);

    // Now every one of the driver's reads waits 0.15 s, through five NAKs
    // and ten stray replies to the frame and six refused blocks: 35 reads,
    // 5.25 s, more than the exchange may take.
    ASSERT_TRUE(server_.set_reply_pace(0.15));
    ASSERT_TRUE(server_.inject_fault(kMeter, SerialFault::kNakFrame, 5));
    ASSERT_TRUE(server_.inject_fault(kMeter, SerialFault::kStrayReply, 10));
    ASSERT_TRUE(server_.inject_fault(kMeter, SerialFault::kCorruptCheck, 6));
    auto start = steady_clock::now();
    query(id, "*IDN?", TOVRIN_ERR_READ);
    // Generous for a loaded machine; the point is the status and no hang.
    EXPECT_LT(seconds_since(start), 21 * kTimeout + 0.25 + 1.0);
}

TEST_F(SerialLineFaults, ACoolingRecordTheMeterGivesUpEndsTheReadOutWithItsFailure) {
    start_line({kMeter}, true);
    int id = open_serial(kMeter, 1);
    ASSERT_TRUE(server_.set_cooling_law(
        kMeter, {.hot_resistance_ohm = 0.005, .time_constant_s = 20.0, .sample_interval_s = 0.1}));
    ASSERT_EQ(tovrin_cool_state(id, 1), 0);
    ASSERT_EQ(tovrin_cool_meas_init(id, 1, 0.0), 0);
    ASSERT_EQ(tovrin_cool_meas_start(id), 0);
    ASSERT_TRUE(server_.advance_clock(0.6));
    ASSERT_EQ(tovrin_cool_meas_stop(id), 0);
    ASSERT_GE(server_.cooling_record_count(kMeter), 3);

    // The second record fails its check every time it goes, until the
    // meter ends the answer with EOT.
    ASSERT_TRUE(server_.inject_fault(kMeter, SerialFault::kCorruptCheck, 1 + 10, 1));
    std::vector<double> times(100, -1.0);
    std::vector<double> values(100, -1.0);
    char unit[tovrin_MAX_CMD] = {};
    int count = -1;
    EXPECT_EQ(tovrin_cool_read_meas(id, times.data(), values.data(), unit, &count),
              TOVRIN_ERR_NAK_LIMIT);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(times[1], -1.0);
    EXPECT_EQ(query(id, "*IDN?"), kSerialIdentity);
}

}  // namespace
}  // namespace tovrin::e2e
