// The serial record source of the cooling-curve read-out: one acknowledged
// block per record, up to the EOT, and nothing read after it.
#include "serial/serial_record_source.h"

#include <string>
#include <vector>

#include "core/driver_state.h"
#include "exchange/record_source.h"
#include "serial/serial_port.h"
#include "serial/serial_slots.h"
#include "serial/serial_state.h"
#include "support/fake_serial_port.h"
#include "tovrin.h"

namespace tovrin::testing {
namespace {

using core::state;
using exchange::RecordStep;
using Bytes = std::vector<std::string>;

const std::string kAck(1, ACK);
const std::string kNak(1, NAK);
const std::string kEot(1, EOT);
const std::string kPoll = "\0041122po\x05";

class SerialRecordSource : public FakePortTest {
protected:
    void SetUp() override {
        FakePortTest::SetUp();
        serial::init_serial_tables();
        ASSERT_EQ(serial::serial_open_slot(1, 9600, 1, 2).slot, 1);
        serial::serial_state.nak_retry_limit = 5;
        serial::serial_state.block_check_enabled = 1;
        port.calls.clear();
    }

    // Reads until the end or at most limit steps; the records in order.
    std::vector<std::string> read_all(int limit = 10) {
        std::vector<std::string> records;
        for (int step = 0; step < limit; ++step) {
            RecordStep next = source.next(1, record, sizeof record);
            steps.push_back(next);
            if (next.kind == RecordStep::kEnd) break;
            if (next.kind == RecordStep::kRecord) records.push_back(record);
        }
        return records;
    }

    exchange::RecordSource& source = serial::serial_record_source();
    std::vector<RecordStep> steps;
    char record[tovrin_MAX_CMD] = {};
};

TEST_F(SerialRecordSource, BeginEmptiesTheQueueThenPolls) {
    port.input = "stale";
    EXPECT_EQ(source.begin(1), 0);
    EXPECT_EQ(port.calls, (Bytes{"flush", "write"}));
    EXPECT_EQ(port.writes, Bytes{kPoll});
    EXPECT_TRUE(port.input.empty());

    port.fail_next("write", TOVRIN_COM_ERR_WRITE);
    EXPECT_EQ(source.begin(1), TOVRIN_ERR_WRITE);
    EXPECT_EQ(source.begin(5), TOVRIN_ERR_NOT_OPEN);
}

TEST_F(SerialRecordSource, EachBlockIsOneRecordUntilEotAndNothingIsReadAfterIt) {
    port.reply(answer_block("0.5S 1.25E-03OHM\r\n", true));
    port.reply(answer_block("1.0S 1.20E-03OHM\r\n", true));
    port.reply(kEot + "Z");  // Z belongs to whatever comes next
    ASSERT_EQ(source.begin(1), 0);

    EXPECT_EQ(read_all(), (std::vector<std::string>{"0.5S 1.25E-03OHM", "1.0S 1.20E-03OHM"}));
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps.back().kind, RecordStep::kEnd);
    EXPECT_EQ(port.writes, (Bytes{kPoll, kAck, kAck}));
    EXPECT_EQ(serial::ComRdByte(1), 'Z');
}

TEST_F(SerialRecordSource, EotAtOnceEndsWithoutARecord) {
    port.reply(kEot);
    ASSERT_EQ(source.begin(1), 0);
    EXPECT_TRUE(read_all().empty());
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, RecordStep::kEnd);
    EXPECT_EQ(port.writes, Bytes{kPoll});
}

TEST_F(SerialRecordSource, ABadBlockIsRefusedAndItsRepeatStoredOnce) {
    port.reply(corrupt_block("0.5S 1.25E-03OHM\r\n"));
    port.reply(answer_block("0.5S 1.25E-03OHM\r\n", true));
    port.reply(kEot);
    ASSERT_EQ(source.begin(1), 0);
    EXPECT_EQ(read_all(), std::vector<std::string>{"0.5S 1.25E-03OHM"});
    EXPECT_EQ(port.writes, (Bytes{kPoll, kNak, kAck}));
}

TEST_F(SerialRecordSource, FailuresAreReportedAndTheNextBlockCanStillBeRead) {
    ASSERT_EQ(source.begin(1), 0);  // the instrument stays silent
    RecordStep silent = source.next(1, record, sizeof record);
    EXPECT_EQ(silent.kind, RecordStep::kFailure);
    EXPECT_EQ(silent.code, TOVRIN_ERR_READ);

    port.input = answer_block("2.0S 1.1E-03OHM\r\n", true);
    RecordStep late = source.next(1, record, sizeof record);
    EXPECT_EQ(late.kind, RecordStep::kRecord);
    EXPECT_STREQ(record, "2.0S 1.1E-03OHM");

    // Six bad blocks use up the NAK limit.
    for (int i = 0; i < 6; ++i) port.reply(corrupt_block("X\r\n"));
    port.input = corrupt_block("X\r\n");
    RecordStep refused = source.next(1, record, sizeof record);
    EXPECT_EQ(refused.kind, RecordStep::kFailure);
    EXPECT_EQ(refused.code, TOVRIN_ERR_NAK_LIMIT);
}

}  // namespace
}  // namespace tovrin::testing
