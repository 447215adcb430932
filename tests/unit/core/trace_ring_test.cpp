// The I/O trace ring and its lines: what a line says about a call, the
// escapes that keep frames readable, the ring's wrap with its lost count,
// and a reader draining whole lines in pieces.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/trace_line.h"
#include "core/trace_ring.h"
#include "support/fake_clock.h"
#include "tovrin.h"

namespace tovrin::testing {
namespace {

using core::TraceArg;
using core::TraceCall;
using core::TraceFormat;
using core::TraceOutcome;
using std::chrono::milliseconds;

class TraceRing : public ::testing::Test {
protected:
    void SetUp() override { core::reset_trace(); }
    void TearDown() override { core::reset_trace(); }

    // What one read with a buffer of size bytes gives; checks its promises.
    std::string read(std::size_t size = 1 << 20) {
        std::vector<char> buffer(size + 8, '#');
        std::size_t needed = 0;
        std::size_t written = core::trace_drain(buffer.data(), size, needed);
        EXPECT_LT(written, size);
        EXPECT_EQ(buffer[written], '\0');
        EXPECT_EQ(buffer[size], '#');
        std::string text(buffer.data(), written);
        EXPECT_TRUE(text.empty() || text.back() == '\n') << "a partial line: " << text;
        return text;
    }

    FakeClock clock;
    ScopedClock scoped_clock{clock};
};

TraceCall port_write(std::string_view bytes) {
    return TraceCall{.bus = core::TraceBus::kSerial,
                     .instrument = 2,
                     .name = "ComWrt",
                     .args = {{.label = "COM", .value = 1, .format = TraceFormat::kAttached}},
                     .outcome = TraceOutcome::kPortCode,
                     .data = bytes.data(),
                     .data_size = bytes.size()};
}

// A GPIB read whose ibcntl numbers it, so that lines can be told apart.
TraceCall numbered_read(int number) {
    return TraceCall{.instrument = 1,
                     .name = "ibrd",
                     .args = {{"ud", 1}},
                     .status = 0x2100,
                     .count = number};
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

TEST_F(TraceRing, FramesReadWithTheirControlBytesNamedAndEveryOtherByteVisible) {
    struct Case {
        std::string bytes;
        const char* shown;
    };
    const Case cases[] = {
        {"\x04" "1122sr\x02*IDN?\n\x03", "<EOT>1122sr<STX>*IDN?\\n<ETX>"},
        {"\x04" "1122po\x05", "<EOT>1122po<ENQ>"},
        {"\x06", "<ACK>"},
        {"\x15", "<NAK>"},
        {"1.5OHM\r\n", "1.5OHM\\r\\n"},
        {"say \"hi\" \\ <STX>", "say \\\"hi\\\" \\\\ \\x3cSTX>"},
        {std::string("\x00\x01\x7f\x80\xff", 5), "\\x00\\x01\\x7f\\x80\\xff"},
        {"", ""},
    };
    core::set_trace(true);
    for (const Case& c : cases) {
        core::trace_record(port_write(c.bytes));
        EXPECT_EQ(read(), std::string("0.000 RS232 2 ComWrt COM1: 0 \"") + c.shown + "\"\n");
    }
}

TEST_F(TraceRing, EachOutcomeReadsAsTheBusReportsIt) {
    constexpr char kAnswer[] = "1.23E-03OHM\r\n";
    struct Case {
        TraceCall call;
        const char* line;
    };
    const Case cases[] = {
        {{.instrument = 1, .name = "ibrd", .args = {{"ud", 3}, {"max", 150}}, .status = 0x2100,
          .count = 13, .data = kAnswer, .data_size = 13},
         "GPIB 1 ibrd ud 3 max 150: ibsta 0x2100 ibcntl 13 \"1.23E-03OHM\\r\\n\""},
        {{.instrument = 10, .name = "ibwait",
          .args = {{"ud", 3}, {.label = "mask", .value = 0x4800, .format = TraceFormat::kHex}},
          .status = 0xC000, .error = 6},
         "GPIB 10 ibwait ud 3 mask 0x4800: ibsta 0xc000 iberr EABO ibcntl 0"},
        {{.name = "ibwrt", .status = 0x8000, .error = 99},
         "GPIB - ibwrt: ibsta 0x8000 iberr 99 ibcntl 0"},
        {{.instrument = 2, .name = "ibrsp", .args = {{"ud", 3}}, .status = 0x0100,
          .result = {.label = "stb", .value = 0x60, .format = TraceFormat::kHex}},
         "GPIB 2 ibrsp ud 3: ibsta 0x0100 ibcntl 0 stb 0x60"},
        {{.name = "ibdev", .args = {{"pad", 0}}, .outcome = TraceOutcome::kDescriptor,
          .status = 4},
         "GPIB - ibdev pad 0: ud 4"},
        {{.name = "ibdev", .outcome = TraceOutcome::kDescriptor, .status = -1, .error = 0},
         "GPIB - ibdev: ud -1 iberr EDVR"},
        {{.bus = core::TraceBus::kSerial, .instrument = 3, .name = "ComRdTerm",
          .args = {{.label = "COM", .value = 4, .format = TraceFormat::kAttached},
                   {"max", 149},
                   {.label = "until", .value = ETX, .format = TraceFormat::kByte}},
          .outcome = TraceOutcome::kPortCode, .status = TOVRIN_COM_ERR_TIMEOUT,
          .data = "", .data_size = 0},
         "RS232 3 ComRdTerm COM4 max 149 until <ETX>: -103 COM_ERR_TIMEOUT \"\""},
        {{.bus = core::TraceBus::kSerial, .name = "drain",
          .outcome = TraceOutcome::kPortCode, .result = {"dropped", 12}},
         "RS232 - drain: 0 dropped 12"},
    };
    core::set_trace(true);
    for (const Case& c : cases) {
        core::trace_record(c.call);
        EXPECT_EQ(read(), std::string("0.000 ") + c.line + "\n");
    }
}

TEST_F(TraceRing, TimeCountsFromSwitchingOnAndLongDataSaysWhatWasLeftOut) {
    clock.advance(milliseconds(5000));
    core::set_trace(true);
    clock.advance(milliseconds(1005));
    std::string frame(200, 'A');
    core::trace_record(port_write(frame));
    clock.advance(milliseconds(61005));
    core::trace_record(port_write("x"));
    const std::string kept(core::kTraceDataBytes, 'A');
    EXPECT_EQ(read(), "1.005 RS232 2 ComWrt COM1: 0 \"" + kept + "\" (+36 bytes)\n" +
                          "62.010 RS232 2 ComWrt COM1: 0 \"x\"\n");
}

TEST_F(TraceRing, AWrappedRingTellsHowManyEventsWereLostThenGivesTheRestInOrder) {
    core::set_trace(true);
    for (int number = 0; number < core::kTraceEvents + 37; ++number) {
        core::trace_record(numbered_read(number));
    }
    std::vector<std::string> lines = lines_of(read());
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(core::kTraceEvents) + 1);
    EXPECT_EQ(lines.front(), "... 37 events lost");
    EXPECT_EQ(lines[1], "0.000 GPIB 1 ibrd ud 1: ibsta 0x2100 ibcntl 37");
    EXPECT_EQ(lines.back(), "0.000 GPIB 1 ibrd ud 1: ibsta 0x2100 ibcntl 548");
    EXPECT_EQ(read(), "");

    // Read in part, then wrapped again: only the unread are lost.
    for (int number = 0; number < 10; ++number) core::trace_record(numbered_read(number));
    EXPECT_EQ(lines_of(read(2 * 48)).size(), 2u);
    // 8 unread and 505 more: one more than the ring holds.
    for (int number = 10; number < core::kTraceEvents + 3; ++number) {
        core::trace_record(numbered_read(number));
    }
    lines = lines_of(read());
    EXPECT_EQ(lines.front(), "... 1 event lost");
    EXPECT_EQ(lines[1], "0.000 GPIB 1 ibrd ud 1: ibsta 0x2100 ibcntl 3");
}

TEST_F(TraceRing, ASmallBufferTakesWholeLinesAndLeavesTheRestForTheNextRead) {
    core::set_trace(true);
    for (int number = 0; number < 40; ++number) core::trace_record(numbered_read(number));
    const std::string whole = read();
    core::reset_trace();
    core::set_trace(true);
    for (int number = 0; number < 40; ++number) core::trace_record(numbered_read(number));

    // Nothing fits: nothing taken, nothing lost.
    EXPECT_EQ(read(1), "");
    EXPECT_EQ(read(20), "");
    std::string pieces;
    for (int reads = 0; reads < 100 && pieces.size() < whole.size(); ++reads) {
        std::string piece = read(100);
        ASSERT_FALSE(piece.empty());
        EXPECT_LE(lines_of(piece).size(), 2u);
        pieces += piece;
    }
    EXPECT_EQ(pieces, whole);
    EXPECT_EQ(read(), "");
}

TEST_F(TraceRing, EventsWaitBehindALossLineThatDoesNotFit) {
    core::set_trace(true);
    for (int number = 0; number <= core::kTraceEvents; ++number) {
        core::trace_record(numbered_read(number));
    }
    EXPECT_EQ(read(10), "");
    std::vector<std::string> lines = lines_of(read());
    EXPECT_EQ(lines.front(), "... 1 event lost");
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(core::kTraceEvents) + 1);
}

TEST_F(TraceRing, OffRecordsNothingAndOnStartsAFreshTrace) {
    core::trace_record(numbered_read(1));
    EXPECT_EQ(read(), "");  // off by default

    core::set_trace(true);
    core::trace_record(numbered_read(2));
    core::set_trace(true);  // already on: the trace goes on
    core::trace_record(numbered_read(3));
    core::set_trace(false);
    core::trace_record(numbered_read(4));
    EXPECT_EQ(lines_of(read()).size(), 2u);  // 2 and 3: kept after off

    core::trace_record(numbered_read(5));
    core::set_trace(true);
    core::trace_record(numbered_read(6));
    clock.advance(milliseconds(250));
    core::set_trace(false);
    core::set_trace(true);  // unread lines dropped, time from now
    core::trace_record(numbered_read(7));
    EXPECT_EQ(read(), "0.000 GPIB 1 ibrd ud 1: ibsta 0x2100 ibcntl 7\n");
}

}  // namespace
}  // namespace tovrin::testing
