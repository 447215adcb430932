// The cooling-curve read-out over GPIB: "CCUR:DATA?", then one ibrd of one
// byte per answer byte, records stored as they arrive; and the argument
// checks of both read-out functions.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "serial/serial_state.h"
#include "support/driver_fixture.h"
#include "support/fake_clock.h"
#include "support/gpib_open_helpers.h"

namespace tovrin::testing {
namespace {

using core::state;
using Texts = std::vector<std::string>;
using Replies = std::vector<FakeGpibBus::Reply>;

constexpr double kGuard = -999.0;
constexpr int kUntouched = -7;
constexpr std::size_t kArraySize = 6;

const std::string kThreeRecords = "0.0S 1.5OHM,1.0S 1.4OHM,2.0S 1.3OHM\n";

class CoolingReadoutGpib : public FakeBusTest {
protected:
    void SetUp() override {
        FakeBusTest::SetUp();
        ASSERT_EQ(open_gpib(bus, 5), 1);
        bus.calls.clear();
        bus.writes.clear();
        times.fill(kGuard);
        values.fill(kGuard);
        std::strcpy(unit, "untouched");
    }

    void script(const Replies& replies) {
        for (const FakeGpibBus::Reply& reply : replies) bus.replies.push_back(reply);
    }
    int read(int instrumentID = 1) {
        return tovrin_cool_read_meas(instrumentID, times.data(), values.data(), unit, &count);
    }
    int read_max(int max_values, int instrumentID = 1) {
        return tovrin_cool_read_meas_max(instrumentID, times.data(), values.data(), unit,
                                         max_values, &count);
    }
    // Every read of the answer takes exactly one byte.
    std::size_t byte_reads() const {
        std::vector<std::string> reads = bus.calls_starting("ibrd");
        for (const std::string& call : reads) EXPECT_EQ(call, "ibrd 1");
        return reads.size();
    }
    std::string left_on_bus() const {
        std::string left;
        for (const FakeGpibBus::Reply& reply : bus.replies) left += reply.bytes;
        return left;
    }

    std::array<double, kArraySize> times{};
    std::array<double, kArraySize> values{};
    char unit[tovrin_MAX_CMD] = {};
    int count = kUntouched;
};

TEST_F(CoolingReadoutGpib, EachRecordIsStoredAndTheLineFeedEndsTheAnswer) {
    script({{kThreeRecords}, {"NEXT ANSWER"}});
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(bus.writes, Texts{"CCUR:DATA?\n"});
    EXPECT_EQ(bus.calls.front(), "ibwrt CCUR:DATA?\n");
    EXPECT_EQ(byte_reads(), kThreeRecords.size());
    EXPECT_EQ(left_on_bus(), "NEXT ANSWER");
    EXPECT_EQ(times[0], 0.0);
    EXPECT_EQ(times[1], 1.0);
    EXPECT_EQ(times[2], 2.0);
    EXPECT_EQ(values[0], 1.5);
    EXPECT_EQ(values[1], 1.4);
    EXPECT_EQ(values[2], 1.3);
    EXPECT_EQ(times[3], kGuard);
    EXPECT_EQ(values[3], kGuard);
    EXPECT_STREQ(unit, "OHM");
    EXPECT_EQ(state.driver_status, 0);
}

TEST_F(CoolingReadoutGpib, TheUnitIsThatOfTheLastRecordWithoutTheClosingReturn) {
    script({{"0.5S 2.0KOHM,1.5S 1.25E-03OHM\r\n"}});
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(times[1], 1.5);
    EXPECT_EQ(values[1], 1.25e-3);
    EXPECT_STREQ(unit, "OHM");
}

TEST_F(CoolingReadoutGpib, RecordsThatDoNotParseStillCount) {
    struct Case {
        const char* name;
        std::string answer;
        int records;
        int unparsed;  // the record whose fields become NaN
        const char* unit;
    };
    const Case cases[] = {
        {"a lone line feed", "\n", 1, 0, ""},
        {"an empty record between two", "0.0S 1.5OHM,,2.0S 1.3OHM\n", 3, 1, "OHM"},
        {"text instead of numbers", "0.0S 1.5OHM,NO DATA\n", 2, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        times.fill(kGuard);
        values.fill(kGuard);
        std::strcpy(unit, "untouched");
        script({{c.answer}});
        EXPECT_EQ(read(), 0);
        EXPECT_EQ(count, c.records);
        EXPECT_TRUE(std::isnan(times[c.unparsed]));
        EXPECT_TRUE(std::isnan(values[c.unparsed]));
        EXPECT_EQ(times[c.records], kGuard);
        EXPECT_STREQ(unit, c.unit);
    }
}

// A failed read ends the read-out and leaves numbers_ofValues alone; what was
// stored stays.
TEST_F(CoolingReadoutGpib, FailedReadsEndTheReadOutWithTheirCode) {
    struct Case {
        const char* name;
        Replies replies;
        int status;
        int stored;
    };
    const Case cases[] = {
        {"silence at the first byte", {}, TOVRIN_ERR_NO_RECORDS, 0},
        {"time-out inside record 2", {{"0.0S 1.5OHM,1.0S"}}, TOVRIN_ERR_READ, 1},
        {"time-out before record 2", {{"0.0S 1.5OHM,"}}, TOVRIN_ERR_READ, 1},
        {"time-out inside record 1", {{"0.0S 1."}}, TOVRIN_ERR_NO_RECORDS, 0},
        // The read that fails is not stored even though its byte arrived.
        {"failed read that delivers the separator",
         {{"0.0S 1.5OHM"}, {",", true}, {"1.0S 1.4OHM\n"}},
         TOVRIN_ERR_NO_RECORDS,
         0},
        {"failed read inside record 2",
         {{"0.0S 1.5OHM,1"}, {".", true}, {"0S 1.4OHM\n"}},
         TOVRIN_ERR_READ,
         1},
        {"successful read of no byte at once", {{""}, {kThreeRecords}}, TOVRIN_ERR_NO_RECORDS, 0},
        {"successful read of no byte after two records",
         {{"0.0S 1.5OHM,1.0S 1.4OHM,"}, {""}, {"2.0S 1.3OHM\n"}},
         TOVRIN_ERR_NO_RECORDS,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bus.replies.clear();
        times.fill(kGuard);
        values.fill(kGuard);
        script(c.replies);
        EXPECT_EQ(read(), c.status);
        EXPECT_EQ(state.driver_status, c.status);
        EXPECT_EQ(count, kUntouched);
        for (int n = 0; n < c.stored; ++n) EXPECT_EQ(times[static_cast<std::size_t>(n)], n * 1.0);
        EXPECT_EQ(values[0], c.stored > 0 ? 1.5 : kGuard);
        EXPECT_EQ(times[static_cast<std::size_t>(c.stored)], kGuard);
    }
}

TEST_F(CoolingReadoutGpib, AReportedCountOfZeroIsNoByteWhateverLanded) {
    script({{kThreeRecords}});
    bus.forced_count = 0;
    EXPECT_EQ(read(), TOVRIN_ERR_NO_RECORDS);
    EXPECT_EQ(byte_reads(), 1u);
    EXPECT_EQ(count, kUntouched);
    EXPECT_EQ(times[0], kGuard);
}

// A count outside 0..1 for a read of one byte says nothing of the byte: a
// failed read, not a byte of the record.
TEST_F(CoolingReadoutGpib, AReportedCountOutsideTheOneByteAskedForIsAFailedRead) {
    for (long bogus : {-1L, 2L, 150L}) {
        SCOPED_TRACE(bogus);
        bus.calls.clear();
        bus.replies.clear();
        script({{kThreeRecords}});
        bus.forced_count = bogus;
        EXPECT_EQ(read(), TOVRIN_ERR_NO_RECORDS);  // failed before any record: 303
        EXPECT_EQ(byte_reads(), 1u);
        EXPECT_EQ(count, kUntouched);
        EXPECT_EQ(times[0], kGuard);
    }
}

TEST_F(CoolingReadoutGpib, ARecordLongerThanTheBufferIsDroppedWithTheRestOfItsLine) {
    struct Case {
        const char* name;
        std::string answer;
        int status;
        int stored;
    };
    const std::string record_150 = "0.0S 1.5" + std::string(142, 'U');
    const std::string record_151 = record_150 + "U";
    const Case cases[] = {
        {"150 characters fit", record_150 + ",1.0S 1.4OHM\n", 0, 2},
        {"151 characters as record 1", record_151 + ",1.0S 1.4OHM\n", TOVRIN_ERR_NO_RECORDS, 0},
        {"200 characters as record 2", "0.0S 1.5OHM," + std::string(200, '7') + ",2.0S 1.3OHM\n",
         TOVRIN_ERR_READ, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bus.calls.clear();
        times.fill(kGuard);
        count = kUntouched;
        // The buffer that follows command_buffer in the process state.
        std::memset(serial::serial_state.frame_buffer, 'G',
                    sizeof serial::serial_state.frame_buffer);
        script({{c.answer}, {"NEXT ANSWER"}});
        EXPECT_EQ(read(), c.status);
        EXPECT_EQ(left_on_bus(), "NEXT ANSWER");
        bus.replies.clear();
        EXPECT_EQ(byte_reads(), c.answer.size());
        EXPECT_EQ(count, c.status == 0 ? c.stored : kUntouched);
        EXPECT_EQ(times[static_cast<std::size_t>(c.stored)], kGuard);
        EXPECT_EQ(std::string(serial::serial_state.frame_buffer,
                              sizeof serial::serial_state.frame_buffer),
                  std::string(sizeof serial::serial_state.frame_buffer, 'G'));
    }
    EXPECT_EQ(values[0], 1.5);
}

TEST_F(CoolingReadoutGpib, DroppingALineWithoutEndStopsAfter64KiB) {
    const std::size_t record_bytes = tovrin_MAX_CMD + 1;
    const std::size_t dropped = 64 * 1024;
    script({{std::string(record_bytes + dropped + 100, '1')}});
    EXPECT_EQ(read(), TOVRIN_ERR_NO_RECORDS);
    EXPECT_EQ(byte_reads(), record_bytes + dropped);
    EXPECT_EQ(left_on_bus().size(), 100u);
}

// The read-out is bounded in time as well as in records: 1000 s, twice the
// meter's whole memory at 1200 baud. A record line trickled a byte a second
// is given up there, with 244, the records before kept in the arrays.
TEST_F(CoolingReadoutGpib, ATrickledAnswerEndsAtTheReadOutsTimeBound) {
    FakeClock clock;
    ScopedClock scoped{clock};
    bus.on_read = [&] { clock.advance(std::chrono::seconds(1)); };
    std::string endless;
    for (int n = 0; n < 200; ++n) endless += "1.0S 1.5OHM,";  // 12 bytes a record
    script({{endless}});
    EXPECT_EQ(read_max(static_cast<int>(kArraySize)), TOVRIN_ERR_RECORD_LIMIT);
    // Looked at before each record: the record in progress at 1000 s ends.
    EXPECT_EQ(byte_reads(), 1008u);
    EXPECT_EQ(count, kUntouched);
    EXPECT_EQ(values[0], 1.5);
    EXPECT_EQ(times[5], 1.0);
    char detail[tovrin_MAX_CMD] = {};
    tovrin_error_detail(detail);
    EXPECT_NE(std::string(detail).find("bound of 1000 s"), std::string::npos) << detail;
}

// The rest of a record too long for the buffer is dropped within 5 s too.
TEST_F(CoolingReadoutGpib, DroppingATrickledLineStopsAfterFiveSeconds) {
    FakeClock clock;
    ScopedClock scoped{clock};
    bus.on_read = [&] { clock.advance(std::chrono::milliseconds(100)); };
    script({{std::string(tovrin_MAX_CMD + 1000, '1')}});
    EXPECT_EQ(read(), TOVRIN_ERR_NO_RECORDS);
    // The record's bytes and its 151st, then 50 of the rest in 5 s.
    EXPECT_EQ(byte_reads(), static_cast<std::size_t>(tovrin_MAX_CMD + 1 + 50));
}

TEST_F(CoolingReadoutGpib, NothingIsReadWhenTheQueryIsNotSent) {
    bus.fail_call("ibwrt");
    EXPECT_EQ(read(), TOVRIN_ERR_WRITE);
    EXPECT_EQ(bus.writes, Texts{"CCUR:DATA?\n"});

    // Slot 2 is not open: refused before any bus call, no ibrd on descriptor 0.
    bus.calls.clear();
    EXPECT_EQ(read(2), TOVRIN_ERR_NOT_OPEN);
    EXPECT_EQ(read_max(3, 2), TOVRIN_ERR_NOT_OPEN);
    EXPECT_TRUE(bus.calls.empty());
    EXPECT_EQ(byte_reads(), 0u);
    EXPECT_EQ(count, kUntouched);
}

TEST_F(CoolingReadoutGpib, ArgumentsAreCheckedBeforeAnythingIsSent) {
    struct Case {
        const char* name;
        int instrumentID;
        int max_values;  // -100: the unbounded function
        int status;
    };
    const Case cases[] = {
        {"instrument 0", 0, -100, -1},
        {"instrument 11", 11, -100, -1},
        {"bounded, instrument 0", 0, 3, -1},
        {"bounded, instrument first", 11, -1, -1},
        {"bounded, maxValues -1", 1, -1, -2},
        {"bounded, maxValues most negative", 1, -2147483647 - 1, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int status =
            c.max_values == -100 ? read(c.instrumentID) : read_max(c.max_values, c.instrumentID);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(state.driver_status, c.status);
    }
    EXPECT_TRUE(bus.calls.empty());
    EXPECT_EQ(count, kUntouched);
    EXPECT_STREQ(unit, "untouched");
}

TEST_F(CoolingReadoutGpib, TheBoundedReadOutStoresAtMostMaxValuesAndDropsTheRest) {
    const std::string answer = "0.0S 1.5AOHM,1.0S 1.4BOHM,2.0S 1.3COHM,3.0S 1.2DOHM\n";
    const double kValues[kArraySize] = {1.5, 1.4, 1.3, 1.2};
    struct Case {
        int max_values;
        int status;
        int stored;
        const char* unit;
    };
    const Case cases[] = {
        {0, TOVRIN_ERR_TOO_MANY_RECORDS, 0, "untouched"},
        {1, TOVRIN_ERR_TOO_MANY_RECORDS, 1, "AOHM"},
        {3, TOVRIN_ERR_TOO_MANY_RECORDS, 3, "COHM"},
        {4, 0, 4, "DOHM"},
        {5, 0, 4, "DOHM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max_values);
        bus.calls.clear();
        times.fill(kGuard);
        values.fill(kGuard);
        std::strcpy(unit, "untouched");
        script({{answer}, {"NEXT ANSWER"}});
        EXPECT_EQ(read_max(c.max_values), c.status);
        EXPECT_EQ(state.driver_status, c.status);
        EXPECT_EQ(count, c.stored);
        EXPECT_EQ(byte_reads(), answer.size());
        EXPECT_EQ(left_on_bus(), "NEXT ANSWER");
        bus.replies.clear();
        for (std::size_t n = 0; n < kArraySize; ++n) {
            bool stored = n < static_cast<std::size_t>(c.stored);
            EXPECT_EQ(times[n], stored ? static_cast<double>(n) : kGuard) << n;
            EXPECT_EQ(values[n], stored ? kValues[n] : kGuard) << n;
        }
        EXPECT_STREQ(unit, c.unit);
    }
}

TEST_F(CoolingReadoutGpib, AFailureAfterTheBoundIsStillAFailure) {
    script({{"0.0S 1.5OHM,1.0S 1.4OHM,2.0"}});
    EXPECT_EQ(read_max(1), TOVRIN_ERR_READ);
    EXPECT_EQ(count, kUntouched);
    EXPECT_EQ(times[0], 0.0);
    EXPECT_EQ(times[1], kGuard);

    // Records that arrived and were dropped are records: 231, not 303.
    script({{"0.0S 1.5OHM,1.0"}});
    EXPECT_EQ(read_max(0), TOVRIN_ERR_READ);
}

// A meter that streams records without end: at most 100000 records are read
// in one call, stored or dropped; one more ends the read-out with 244 and
// leaves numbers_ofValues alone, as the other GPIB failures do.
TEST_F(CoolingReadoutGpib, AnAnswerOfMoreThan100000RecordsEndsAtTheRecordBound) {
    constexpr int kBound = 100000;
    constexpr int kStreamed = kBound + 10;  // where the meter's stream ends
    struct Case {
        const char* name;
        int records;
        int max_values;  // -1: the unbounded function
        int status;
        int count;
        std::size_t bytes_read;
    };
    const Case cases[] = {
        {"the bound itself", kBound, -1, 0, kBound, kBound},
        {"past the bound", kStreamed, -1, TOVRIN_ERR_RECORD_LIMIT, kUntouched, kBound + 1},
        {"past the bound, most dropped", kStreamed, 5, TOVRIN_ERR_RECORD_LIMIT, kUntouched,
         kBound + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bus.calls.clear();
        bus.replies.clear();
        count = kUntouched;
        // Empty records, one byte each: a separator, the last a line feed.
        for (int n = 1; n <= c.records; ++n) script({{n < c.records ? "," : "\n"}});
        std::vector<double> many_times(kStreamed + 1, kGuard);
        std::vector<double> many_values(kStreamed + 1, kGuard);
        int status =
            c.max_values < 0
                ? tovrin_cool_read_meas(1, many_times.data(), many_values.data(), unit, &count)
                : tovrin_cool_read_meas_max(1, many_times.data(), many_values.data(), unit,
                                            c.max_values, &count);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(state.driver_status, c.status);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(byte_reads(), c.bytes_read);
        EXPECT_EQ(left_on_bus().size(), static_cast<std::size_t>(c.records) - c.bytes_read);
        std::size_t stored = c.max_values < 0 ? std::min<std::size_t>(kBound, c.bytes_read)
                                              : static_cast<std::size_t>(c.max_values);
        EXPECT_EQ(many_times[stored], kGuard);
    }
}

}  // namespace
}  // namespace tovrin::testing
