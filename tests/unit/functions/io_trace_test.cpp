// The checks of tovrin_trace_enable and tovrin_trace_read, and a read with
// nothing waiting. What the trace records is held in core/trace_ring_test,
// gpib/gpib_bus_trace_test and serial/serial_port_trace_test.
#include <climits>
#include <cstring>
#include <string>

#include "core/trace_ring.h"
#include "support/driver_fixture.h"
#include "support/gpib_open_helpers.h"

namespace tovrin::testing {
namespace {

using core::state;

class IoTrace : public FakeBusTest {};

TEST_F(IoTrace, ArgumentsAreCheckedInOrderAndAFailedCallChangesNothing) {
    for (int traceOn : {-1, 2, INT_MAX}) {
        EXPECT_EQ(tovrin_trace_enable(traceOn), -1) << traceOn;
        EXPECT_EQ(state.driver_status, -1);
    }
    EXPECT_FALSE(core::trace_on());

    char buffer[64] = "untouched";
    int written = -99;
    struct Case {
        char* buffer;
        int size;
        int* written;
        int code;
    };
    const Case cases[] = {
        {nullptr, 64, &written, -1}, {nullptr, 0, nullptr, -1}, {buffer, 0, &written, -2},
        {buffer, INT_MIN, nullptr, -2}, {buffer, 64, nullptr, -3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tovrin_trace_read(c.buffer, c.size, c.written), c.code);
        EXPECT_EQ(state.driver_status, c.code);
    }
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(written, -99);
}

TEST_F(IoTrace, WithNothingWaitingAReadGivesAnEmptyText) {
    char buffer[64] = "untouched";
    int written = -99;
    ASSERT_EQ(tovrin_trace_read(buffer, 1, &written), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(written, 0);
    // Off by default: an open leaves nothing to read.
    ASSERT_EQ(open_gpib(bus, 5), 1);
    ASSERT_EQ(tovrin_trace_read(buffer, sizeof buffer, &written), 0);
    EXPECT_EQ(written, 0);
    // On: the next call is waiting, whole lines only. A buffer too small for
    // it takes nothing and says so (-2, the size it needs), never "nothing
    // waiting", or that line would never come out.
    ASSERT_EQ(tovrin_trace_enable(1), 0);
    ASSERT_EQ(tovrin_send_scpi(1, "*CLS"), 0);
    EXPECT_EQ(tovrin_trace_read(buffer, 20, &written), -2);
    EXPECT_EQ(written, 0);
    EXPECT_STREQ(buffer, "");
    char detail[tovrin_MAX_CMD] = {};
    ASSERT_EQ(tovrin_error_detail(detail), 0);
    EXPECT_NE(std::string(detail).find("the oldest waiting line needs a buffer of "),
              std::string::npos)
        << detail;
    ASSERT_EQ(tovrin_trace_read(buffer, sizeof buffer, &written), 0);
    EXPECT_EQ(written, static_cast<int>(std::strlen(buffer)));
    EXPECT_STREQ(std::strchr(buffer, ' '), " GPIB 1 ibwrt ud 1: ibsta 0x0100 ibcntl 5 \"*CLS\\n\"\n");
}

}  // namespace
}  // namespace tovrin::testing
