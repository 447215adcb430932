// The cooling-curve read-out over RS-232: the query as an acknowledged text
// frame, the poll, then one acknowledged block per record up to the EOT.
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/driver_state.h"
#include "serial/serial_port.h"
#include "serial/serial_slots.h"
#include "serial/serial_state.h"
#include "support/fake_clock.h"
#include "support/fake_serial_port.h"
#include "tovrin.h"

namespace tovrin::testing {
namespace {

using core::state;
using Bytes = std::vector<std::string>;

constexpr double kGuard = -999.0;
constexpr int kUntouched = -7;
constexpr std::size_t kArraySize = 5;

const std::string kAck(1, ACK);
const std::string kNak(1, NAK);
const std::string kEot(1, EOT);
// Group 1, user 2, block check on.
const std::string kQueryFrame = "\0041122sr" + answer_block("CCUR:DATA?\n", true);
const std::string kPoll = "\0041122po\x05";

std::string record_block(const std::string& record) {
    return answer_block(record + "\r\n", true);
}

class CoolingReadoutSerial : public FakePortTest {
protected:
    void SetUp() override {
        FakePortTest::SetUp();
        serial::init_serial_tables();
        ASSERT_EQ(serial::serial_open_slot(1, 9600, 1, 2).slot, 1);
        state.interface_kind = tovrin_SERIAL;
        serial::serial_state.block_check_enabled = 1;
        serial::serial_state.nak_retry_limit = 5;
        port.calls.clear();
        times.fill(kGuard);
        values.fill(kGuard);
        std::strcpy(unit, "untouched");
    }

    // The instrument's reply to each write in turn, the first to the query.
    void script(const Bytes& replies) {
        for (const std::string& reply : replies) port.reply(reply);
    }
    int read(int instrumentID = 1) {
        return tovrin_cool_read_meas(instrumentID, times.data(), values.data(), unit, &count);
    }
    int read_max(int max_values) {
        return tovrin_cool_read_meas_max(1, times.data(), values.data(), unit, max_values, &count);
    }

    std::array<double, kArraySize> times{};
    std::array<double, kArraySize> values{};
    char unit[tovrin_MAX_CMD] = {};
    int count = kUntouched;
};

TEST_F(CoolingReadoutSerial, BlocksUpToTheEotAreTheRecordsAndNothingIsReadAfterIt) {
    script({kAck, record_block("0.5S 1.25E-03OHM"), record_block("1.0S 1.20E-03KOHM"), kEot + "Z"});
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(port.writes, (Bytes{kQueryFrame, kPoll, kAck, kAck}));
    // The input is emptied before the query and again before the poll.
    EXPECT_EQ(port.calls,
              (Bytes{"flush", "write", "sleep 0.01", "flush", "write", "write", "write"}));
    EXPECT_EQ(times[0], 0.5);
    EXPECT_EQ(values[0], 1.25e-3);
    EXPECT_EQ(times[1], 1.0);
    EXPECT_EQ(values[1], 1.20e-3);
    EXPECT_EQ(times[2], kGuard);
    EXPECT_STREQ(unit, "KOHM");
    EXPECT_EQ(serial::ComRdByte(1), 'Z');
}

TEST_F(CoolingReadoutSerial, EotAtOnceIsAnEmptyCurve) {
    script({kAck, kEot});
    EXPECT_EQ(read(), TOVRIN_ERR_NO_RECORDS);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(state.driver_status, 0);
    EXPECT_EQ(port.writes, (Bytes{kQueryFrame, kPoll}));
    EXPECT_STREQ(unit, "untouched");
}

TEST_F(CoolingReadoutSerial, ABadBlockIsRefusedAndItsRepeatStoredOnce) {
    script({kAck, corrupt_block("0.5S 1.25E-03OHM\r\n"), record_block("0.5S 1.25E-03OHM"), kEot});
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(port.writes, (Bytes{kQueryFrame, kPoll, kNak, kAck}));
    EXPECT_EQ(values[0], 1.25e-3);
    EXPECT_EQ(times[1], kGuard);
}

TEST_F(CoolingReadoutSerial, AnEmptyBlockCountsAsARecord) {
    script({kAck, answer_block("\r\n", true), record_block("1.0S 1.2OHM"), kEot});
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(std::isnan(times[0]));
    EXPECT_TRUE(std::isnan(values[0]));
    EXPECT_EQ(values[1], 1.2);
}

// With no NAK repeats, every bad block is one failed read (300); a silent
// line is one (231) per attempt.
TEST_F(CoolingReadoutSerial, ThreeFailedBlocksInARowEndTheReadOutWithTheLastCode) {
    struct Case {
        const char* name;
        Bytes replies;
        int status;
        int stored;
        Bytes acknowledgements;  // written after the poll
    };
    const std::string bad = corrupt_block("X\r\n");
    const std::string good = record_block("2.0S 1.1OHM");
    const Case cases[] = {
        {"silence from the poll on", {kAck}, TOVRIN_ERR_READ, 0, {}},
        {"three bad blocks",
         {kAck, bad, bad, bad, good},
         TOVRIN_ERR_NAK_LIMIT,
         0,
         {kNak, kNak, kNak}},
        {"a record, two bad blocks, silence",
         {kAck, good, bad, bad, ""},
         TOVRIN_ERR_READ,
         1,
         {kAck, kNak, kNak}},
        {"a record between failures starts the count again",
         {kAck, bad, bad, good, bad, bad, good, kEot},
         0,
         2,
         {kNak, kNak, kAck, kNak, kNak, kAck}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serial::serial_state.nak_retry_limit = 0;
        port.replies.clear();
        port.input.clear();
        port.writes.clear();
        serial::FlushInQ(1);
        count = kUntouched;
        times.fill(kGuard);
        script(c.replies);
        EXPECT_EQ(read(), c.status);
        EXPECT_EQ(count, c.stored);
        EXPECT_EQ(times[static_cast<std::size_t>(c.stored)], kGuard);
        Bytes expected{kQueryFrame, kPoll};
        expected.insert(expected.end(), c.acknowledgements.begin(), c.acknowledgements.end());
        EXPECT_EQ(port.writes, expected);
    }
}

// The instrument gives a record up with EOT: the read-out ends there, but
// with the failure's code and the count of what was stored, never as a
// complete curve.
TEST_F(CoolingReadoutSerial, AnEotRightAfterAFailedRecordIsNoSuccess) {
    struct Case {
        const char* name;
        Bytes replies;
        int status;
        Bytes acknowledgements;  // written after the poll
    };
    const std::string good = record_block("0.5S 1.25E-03OHM");
    const std::string bad = corrupt_block("1.0S 1.20E-03OHM\r\n");
    Bytes nak_limit_then_eot{kAck, good};
    nak_limit_then_eot.insert(nak_limit_then_eot.end(), 6, bad);
    nak_limit_then_eot.push_back(kEot);
    const Case cases[] = {
        {"the NAK limit, then EOT",
         nak_limit_then_eot,
         TOVRIN_ERR_NAK_LIMIT,
         {kAck, kNak, kNak, kNak, kNak, kNak, kNak}},
        {"EOT instead of the repeat of a refused block",
         {kAck, good, bad, bad, kEot},
         TOVRIN_ERR_NAK_LIMIT,
         {kAck, kNak, kNak}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        port.replies.clear();
        port.writes.clear();
        count = kUntouched;
        script(c.replies);
        EXPECT_EQ(read(), c.status);
        EXPECT_EQ(state.driver_status, c.status);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(times[1], kGuard);
        Bytes expected{kQueryFrame, kPoll};
        expected.insert(expected.end(), c.acknowledgements.begin(), c.acknowledgements.end());
        EXPECT_EQ(port.writes, expected);
        // Nothing is read after the EOT.
        EXPECT_TRUE(port.replies.empty());
    }
}

TEST_F(CoolingReadoutSerial, AnEotAfterATimedOutRecordEndsWithTheReadFailure) {
    serial::SetComTime(1, 1.0);
    script({kAck, record_block("0.5S 1.25E-03OHM")});
    // After the first record: two reads time out, the third finds EOT.
    port.reply("");
    port.arrive({{2.5, kEot}});
    EXPECT_EQ(read(), TOVRIN_ERR_READ);
    EXPECT_EQ(count, 1);
}

// A record too long for a block was acknowledged and dropped: the records
// after it are stored, but the read-out says that one is missing.
TEST_F(CoolingReadoutSerial, ARecordTooLongForABlockIsReportedAtTheEnd) {
    script({kAck, record_block("0.5S 1.25E-03OHM"), record_block(std::string(160, '9')),
            record_block("1.5S 1.15E-03OHM"), kEot});
    EXPECT_EQ(read(), TOVRIN_ERR_ANSWER_TOO_LONG);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(times[1], 1.5);
    EXPECT_EQ(port.writes, (Bytes{kQueryFrame, kPoll, kAck, kAck, kAck}));
}

TEST_F(CoolingReadoutSerial, TheBoundedReadOutAcknowledgesAndDropsTheRest) {
    struct Case {
        int max_values;
        int status;
        int stored;
    };
    const Case cases[] = {
        {0, TOVRIN_ERR_TOO_MANY_RECORDS, 0},
        {2, TOVRIN_ERR_TOO_MANY_RECORDS, 2},
        {3, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max_values);
        port.writes.clear();
        times.fill(kGuard);
        std::strcpy(unit, "untouched");
        script({kAck, record_block("0.0S 1.5AOHM"), record_block("1.0S 1.4BOHM"),
                record_block("2.0S 1.3COHM"), kEot});
        EXPECT_EQ(read_max(c.max_values), c.status);
        EXPECT_EQ(count, c.stored);
        EXPECT_EQ(port.writes, (Bytes{kQueryFrame, kPoll, kAck, kAck, kAck}));
        for (std::size_t n = 0; n < kArraySize; ++n) {
            bool stored = n < static_cast<std::size_t>(c.stored);
            EXPECT_EQ(times[n], stored ? static_cast<double>(n) : kGuard) << n;
        }
        EXPECT_STREQ(unit, c.max_values == 0 ? "untouched" : c.max_values == 2 ? "BOHM" : "COHM");
    }
}

TEST_F(CoolingReadoutSerial, AFailedQueryOrPollEndsTheCallUnwritten) {
    struct Case {
        const char* name;
        Bytes replies;
        int failing_write;  // 0: none
        int status;
        Bytes writes;
    };
    const Case cases[] = {
        {"query refused with EOT", {kEot}, 0, TOVRIN_ERR_EOT, {kQueryFrame}},
        {"query not acknowledged", {}, 0, TOVRIN_ERR_READ, {kQueryFrame}},
        {"query not written", {}, 1, TOVRIN_ERR_WRITE, {kQueryFrame}},
        {"poll not written", {kAck}, 2, TOVRIN_ERR_WRITE, {kQueryFrame, kPoll}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        port.replies.clear();
        port.writes.clear();
        if (c.failing_write != 0) port.fail_next("write", TOVRIN_COM_ERR_WRITE, c.failing_write);
        script(c.replies);
        EXPECT_EQ(read(), c.status);
        EXPECT_EQ(state.driver_status, c.status);
        EXPECT_EQ(port.writes, c.writes);
        EXPECT_EQ(count, kUntouched);
    }
}

TEST_F(CoolingReadoutSerial, ASlotThatIsNotOpenGetsNothingOnTheLine) {
    EXPECT_EQ(read(2), TOVRIN_ERR_NOT_OPEN);
    EXPECT_EQ(read(10), TOVRIN_ERR_NOT_OPEN);
    EXPECT_TRUE(port.writes.empty());
    EXPECT_EQ(count, kUntouched);
}

// A meter that streams record blocks without end: at most 100000 records
// are read in one call, stored or dropped; one more ends the read-out with
// 244, numbers_ofValues written with the records stored, as the other
// RS-232 failures do. The last record was acknowledged, so the meter's next
// block is already on the line: the read-out waits for quiet and empties
// the input, leaving nothing for the next exchange to meet.
TEST_F(CoolingReadoutSerial, AnAnswerOfMoreThan100000RecordsEndsAtTheRecordBound) {
    constexpr int kBound = 100000;
    constexpr int kStreamed = kBound + 10;  // where the meter's stream ends
    struct Case {
        const char* name;
        int records;
        int max_values;  // -1: the unbounded function
        int status;
        int count;
        std::size_t acknowledged;
    };
    const Case cases[] = {
        {"the bound itself", kBound, -1, 0, kBound, kBound},
        {"past the bound", kStreamed, -1, TOVRIN_ERR_RECORD_LIMIT, kBound, kBound + 1},
        {"past the bound, most dropped", kStreamed, 5, TOVRIN_ERR_RECORD_LIMIT, 5, kBound + 1},
    };
    const std::string empty_record = answer_block("\r\n", true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        port.writes.clear();
        int sent = 0;
        // The query's acknowledgement, then a block for the poll and for each
        // acknowledgement, then EOT.
        port.on_write = [&](const std::string& written) -> std::string {
            if (written == kQueryFrame) return kAck;
            return sent++ < c.records ? empty_record : kEot;
        };
        std::vector<double> many_times(kStreamed + 1, kGuard);
        std::vector<double> many_values(kStreamed + 1, kGuard);
        count = kUntouched;
        int status =
            c.max_values < 0
                ? tovrin_cool_read_meas(1, many_times.data(), many_values.data(), unit, &count)
                : tovrin_cool_read_meas_max(1, many_times.data(), many_values.data(), unit,
                                            c.max_values, &count);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(count, c.count);
        ASSERT_EQ(port.writes.size(), 2 + c.acknowledged);
        EXPECT_EQ(port.writes[1], kPoll);
        EXPECT_EQ(port.writes.back(), kAck);
        EXPECT_EQ(many_times[static_cast<std::size_t>(c.count)], kGuard);
        EXPECT_TRUE(port.input.empty());
        if (c.status == TOVRIN_ERR_RECORD_LIMIT) {
            EXPECT_EQ(port.calls.back(), "flush");
        }
    }
    port.on_write = nullptr;
}

// A meter that streams records for ever, as a line at 9600 baud carries
// them (some 35 a second): the read-out ends at its time bound of 1000 s,
// long before 100000 records, with 244, the records stored so far counted
// and the line left quiet.
TEST_F(CoolingReadoutSerial, AnEndlessStreamEndsAtTheReadOutsTimeBound) {
    FakeClock clock;
    ScopedClock scoped{clock};
    const std::string record = record_block("0.5S 1.25E-03OHM");
    int acknowledged = 0;
    port.on_write = [&](const std::string& written) -> std::string {
        if (written == kQueryFrame) return kAck;
        clock.advance(std::chrono::milliseconds(29));
        ++acknowledged;
        return record;
    };
    EXPECT_EQ(read_max(static_cast<int>(kArraySize)), TOVRIN_ERR_RECORD_LIMIT);
    EXPECT_EQ(count, static_cast<int>(kArraySize));
    // The poll, then an ACK a record until 1000 s had passed since the poll.
    EXPECT_EQ(acknowledged, 1 + (1000000 / 29 + 1));
    EXPECT_GE(clock.time, std::chrono::seconds(1000));
    EXPECT_EQ(port.calls.back(), "flush");
    port.on_write = nullptr;
}

}  // namespace
}  // namespace tovrin::testing
