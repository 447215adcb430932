// The real driver over a real pty against the simulated meter's serial
// front: open, identify, configure, measure and close with the block check
// on and off, two meters on one line, and the line's faults as the driver
// sees them.
#include <ostream>
#include <string>
#include <vector>

#include "e2e/serial_sim_session.h"

namespace tovrin::e2e {
namespace {

using Messages = std::vector<std::string>;
using sim::SerialFault;

struct LineCase {
    MeterAddress meter;
    int block_check;
};

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << "group " << c.meter.group << " user " << c.meter.user << " check " << c.block_check;
}

std::string line_case_name(const ::testing::TestParamInfo<LineCase>& param_info) {
    const LineCase& c = param_info.param;
    return "Group" + std::to_string(c.meter.group) + "User" + std::to_string(c.meter.user) +
           (c.block_check == 1 ? "CheckOn" : "CheckOff");
}

class SerialSession : public SerialSimSession, public ::testing::WithParamInterface<LineCase> {};

// The polls of a measurement wait: "*ESR?" and ":STAT:OPER:EVEN?" in turn,
// as often as the measurement takes, then ":FETCH?".
void expect_serial_wait(const Messages& messages) {
    ASSERT_GE(messages.size(), 3u);
    ASSERT_EQ(messages.size() % 2, 1u);
    for (std::size_t i = 0; i + 1 < messages.size(); i += 2) {
        EXPECT_EQ(messages[i], "*ESR?\n") << i;
        EXPECT_EQ(messages[i + 1], ":STAT:OPER:EVEN?\n") << i;
    }
    EXPECT_EQ(messages.back(), ":FETCH?\n");
}

TEST_P(SerialSession, OpensMeasuresAndCloses) {
    const LineCase& line = GetParam();
    start_line({line.meter}, line.block_check == 1);
    ASSERT_TRUE(server_.set_resistance(line.meter, 0.0123));

    int id = open_serial(line.meter, line.block_check, TOVRIN_RESET_ON);
    ASSERT_EQ(id, 1);
    ASSERT_EQ(tovrin_config_meas_mode(id, TOVRIN_MODE_SINGLE, TOVRIN_AUTO_RANGE, TOVRIN_RESOL_HIGH),
              0);
    ASSERT_EQ(tovrin_meas_start(id), 0);
    double value = 0.0;
    char unit[tovrin_MAX_CMD] = {};
    ASSERT_EQ(tovrin_meas_read(id, &value, unit), 0);
    EXPECT_DOUBLE_EQ(value, 0.0123);
    EXPECT_STREQ(unit, "OHM");

    Messages messages = received(line.meter);
    ASSERT_GE(messages.size(), 7u);
    EXPECT_EQ(Messages(messages.begin(), messages.begin() + 7),
              (Messages{"*RST\n", "*IDN?\n", ":INIT:CONT 0\n", ":SENSE:RES:RANG:AUTO ON\n",
                        ":SENSE:RES:RES MAX\n", ":STAT:OPER:EVEN?\n", ":INIT\n"}));
    expect_serial_wait(Messages(messages.begin() + 7, messages.end()));
    EXPECT_EQ(tovrin_system_error(id), 0);

    // Closing sends nothing; the second close finds the slot free.
    std::size_t before_close = received(line.meter).size();
    EXPECT_EQ(tovrin_close(id), 0);
    EXPECT_EQ(tovrin_close(id), TOVRIN_ERR_NOT_OPEN);
    EXPECT_EQ(received(line.meter).size(), before_close);
    opened_.clear();
}

INSTANTIATE_TEST_SUITE_P(
    AddressesAndBlockCheck, SerialSession,
    ::testing::Values(LineCase{.meter = {.group = 1, .user = 2}, .block_check = 0},
                      LineCase{.meter = {.group = 1, .user = 2}, .block_check = 1},
                      // Hexadecimal letters on the wire, and the all-zero pair.
                      LineCase{.meter = {.group = 10, .user = 15}, .block_check = 1},
                      LineCase{.meter = {.group = 0, .user = 0}, .block_check = 0}),
    line_case_name);

class SerialLine : public SerialSimSession {};

TEST_F(SerialLine, TwoMetersOnOneLineAnswerEachForItself) {
    const MeterAddress first{.group = 1, .user = 2};
    const MeterAddress second{.group = 3, .user = 4};
    start_line({first, second}, true);
    ASSERT_TRUE(server_.set_resistance(first, 0.5));
    ASSERT_TRUE(server_.set_resistance(second, 7.25));

    int id_first = open_serial(first, 1);
    int id_second = open_serial(second, 1);
    ASSERT_EQ(id_first, 1);
    ASSERT_EQ(id_second, 2);
    for (auto [id, ohm] : {std::pair{id_first, 0.5}, std::pair{id_second, 7.25}}) {
        ASSERT_EQ(tovrin_meas_start(id), 0);
        double value = 0.0;
        char unit[tovrin_MAX_CMD] = {};
        ASSERT_EQ(tovrin_meas_read(id, &value, unit), 0);
        EXPECT_DOUBLE_EQ(value, ohm);
    }
    EXPECT_EQ(received(first)[0], "*IDN?\n");
    EXPECT_EQ(received(second)[0], "*IDN?\n");

    // Both slots share the port; closing one leaves the other's open.
    ASSERT_EQ(tovrin_close(id_first), 0);
    EXPECT_EQ(query(id_second, "*IDN?"), kSerialIdentity);
    std::size_t first_count = received(first).size();
    EXPECT_EQ(query(id_second, "SYST:ERR?"), "0,\"No error\"");
    EXPECT_EQ(received(first).size(), first_count);
}

TEST_F(SerialLine, AFrameForNobodyOnTheLineTimesOut) {
    start_line({{.group = 1, .user = 2}});
    int status = 0;
    EXPECT_EQ(try_open({.group = 2, .user = 1}, 0, status, kShortTimeout), 0);
    EXPECT_EQ(status, TOVRIN_ERR_READ);
    EXPECT_TRUE(received({.group = 1, .user = 2}).empty());
}

TEST_F(SerialLine, AHeldQueryIsAnsweredWhenItsOperationEnds) {
    const MeterAddress meter{.group = 1, .user = 2};
    start_line({meter});
    int id = open_serial(meter, 0);
    // The poll arrives while *OPC? waits for the measurement: the block
    // follows once the measurement is over.
    EXPECT_EQ(query(id, ":INIT;*OPC?"), "1");
    EXPECT_EQ(tovrin_system_error(id), 0);
}

// A fault on the "*IDN?" exchange of the open.
struct FaultCase {
    const char* name;
    SerialFault fault;
    int skip;  // 1: the poll rather than the text frame
    int count;
    int block_check;
    double timeout;
    int expected_status;
    int text_frames;  // as the meter saw them
    int polls;
    int blocks;
    bool taken;  // whether "*IDN?" reached the meter
};

const FaultCase kFaultCases[] = {
    {"FiveNaksThenAck", SerialFault::kNakFrame, 0, 5, 0, kAnswerTimeout, 0, 6, 1, 1, true},
    {"SixNaksUseUpTheLimit", SerialFault::kNakFrame, 0, 6, 0, kAnswerTimeout, TOVRIN_ERR_NAK_LIMIT,
     6, 0, 0, false},
    {"StrayRepliesRepeatWithoutCounting", SerialFault::kStrayReply, 0, 7, 1, kAnswerTimeout, 0, 8,
     1, 1, true},
    {"CorruptCheckIsRefusedAndRepeated", SerialFault::kCorruptCheck, 0, 1, 1, kAnswerTimeout, 0, 1,
     1, 2, true},
    {"SilenceTimesOut", SerialFault::kSilent, 0, 1, 0, kShortTimeout, TOVRIN_ERR_READ, 1, 0, 0,
     false},
    {"EotToTheFrame", SerialFault::kEotReply, 0, 1, 1, kAnswerTimeout, TOVRIN_ERR_EOT, 1, 0, 0,
     false},
    {"EotToThePoll", SerialFault::kEotReply, 1, 1, 0, kAnswerTimeout, TOVRIN_ERR_EOT, 1, 1, 0,
     true},
};

class SerialFaults : public SerialSimSession, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SerialFaults, ReachTheDriverAsItsCodes) {
    const FaultCase& c = GetParam();
    const MeterAddress meter{.group = 1, .user = 2};
    start_line({meter}, c.block_check == 1);
    ASSERT_TRUE(server_.inject_fault(meter, c.fault, c.count, c.skip));

    int status = -1;
    std::string identity;
    int id = try_open(meter, c.block_check, status, c.timeout, TOVRIN_RESET_OFF, &identity);
    EXPECT_EQ(status, c.expected_status);
    sim::LineCounts counts = server_.counts(meter);
    EXPECT_EQ(counts.text_frames, c.text_frames);
    EXPECT_EQ(counts.polls, c.polls);
    EXPECT_EQ(counts.blocks, c.blocks);
    EXPECT_EQ(received(meter), c.taken ? Messages{"*IDN?\n"} : Messages{});
    if (c.expected_status == 0) {
        EXPECT_EQ(identity, kSerialIdentity);
        return;
    }
    // A failed open frees its slot; the line works again for the next one.
    EXPECT_EQ(id, 0);
    EXPECT_EQ(open_serial(meter, c.block_check), 1);
}

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

std::string fault_case_name(const ::testing::TestParamInfo<FaultCase>& param_info) {
    return param_info.param.name;
}

INSTANTIATE_TEST_SUITE_P(OnTheOpen, SerialFaults, ::testing::ValuesIn(kFaultCases),
                         fault_case_name);

// The meter answers the sixth NAK with the block once more; the failing
// call waits for that repeat and drops it, so that the next exchange does
// not take its bytes for replies to its frame. With a pace the repeat
// comes in well after the call would otherwise have returned.
class NakLimitRecovery : public SerialSimSession, public ::testing::WithParamInterface<double> {};

TEST_P(NakLimitRecovery, SixCorruptBlocksUseUpTheLimitAndTheNextExchangeWorks) {
    const MeterAddress meter{.group = 1, .user = 2};
    start_line({meter}, true);
    int id = open_serial(meter, 1);
    ASSERT_TRUE(server_.set_reply_pace(GetParam()));
    ASSERT_TRUE(server_.inject_fault(meter, SerialFault::kCorruptCheck, 6));
    query(id, "*IDN?", TOVRIN_ERR_NAK_LIMIT);
    EXPECT_EQ(received(meter), (Messages{"*IDN?\n", "*IDN?\n"}));
    EXPECT_EQ(server_.counts(meter).blocks, 1 + 7);
    EXPECT_EQ(query(id, "*TST?"), "0");
    EXPECT_EQ(received(meter).back(), "*TST?\n");
}

INSTANTIATE_TEST_SUITE_P(ReplyPace, NakLimitRecovery, ::testing::Values(0.0, 0.05),
                         [](const ::testing::TestParamInfo<double>& param_info) {
                             return param_info.param == 0.0 ? "AtOnce" : "Paced";
                         });

}  // namespace
}  // namespace tovrin::e2e
