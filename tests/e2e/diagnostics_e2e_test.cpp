// The diagnostic extensions against the simulated meter, through the real
// library: the revision query, the text of an error the meter queued, and
// the I/O trace of an identity query over GPIB and over a real pty.
#include <string>
#include <vector>

#include "e2e/serial_sim_session.h"
#include "e2e/sim_session.h"

namespace tovrin::e2e {
namespace {

using Lines = std::vector<std::string>;

// Every waiting trace line, each without its time stamp and line feed.
Lines trace_lines() {
    Lines lines;
    for (;;) {
        char buffer[4096];
        int written = -1;
        EXPECT_EQ(tovrin_trace_read(buffer, sizeof buffer, &written), 0);
        if (written <= 0) return lines;
        std::string text(buffer, static_cast<std::size_t>(written));
        for (std::size_t start = 0; start < text.size();) {
            std::size_t end = text.find('\n', start);
            std::string line = text.substr(start, end - start);
            lines.push_back(line.substr(line.find(' ') + 1));
            start = end + 1;
        }
    }
}

class GpibDiagnostics : public SimSession {
protected:
    void TearDown() override {
        tovrin_trace_enable(0);
        trace_lines();
        SimSession::TearDown();
    }
};

TEST_F(GpibDiagnostics, TheRevisionQueryGivesTheFirmwareOfTheMetersIdentity) {
    int id = open_gpib(5);
    char driver[tovrin_MAX_CMD] = {};
    char instrument[tovrin_MAX_CMD] = {};
    ASSERT_EQ(tovrin_revision_query(id, driver, instrument), 0);
    EXPECT_STREQ(driver, TOVRIN_TEST_PROJECT_VERSION);
    EXPECT_STREQ(instrument, "1.0");
    EXPECT_EQ(received(5).size(), 4u);  // the open's messages only
}

TEST_F(GpibDiagnostics, AnErrorTheMeterQueuedReadsAsTheScpiStandardNamesIt) {
    int id = open_gpib(5);
    ASSERT_EQ(tovrin_send_scpi(id, ":NO:SUCH:COMMAND"), 0);
    int error = tovrin_system_error(id);
    ASSERT_EQ(error, -113);
    char message[tovrin_MAX_CMD] = {};
    ASSERT_EQ(tovrin_error_message(error, message), 0);
    EXPECT_STREQ(message, "-113: SCPI -113 Undefined header");
}

TEST_F(GpibDiagnostics, TheTraceOfAnIdentityQueryShowsTheExactBytes) {
    int id = open_gpib(5);
    ASSERT_EQ(tovrin_trace_enable(1), 0);
    EXPECT_EQ(query(id, "*IDN?"), kSimulatedIdentity);
    ASSERT_EQ(tovrin_trace_enable(0), 0);
    EXPECT_EQ(query(id, "*IDN?"), kSimulatedIdentity);  // not recorded
    // The descriptor is the simulated library's to number: the same in both.
    Lines lines = trace_lines();
    ASSERT_EQ(lines.size(), 2u);
    const std::size_t at = lines[0].find(" ud ") + 4;
    const std::string ud = lines[0].substr(at, lines[0].find_first_not_of("0123456789", at) - at);
    EXPECT_EQ(lines, (Lines{
        "GPIB 1 ibwrt ud " + ud + ": ibsta 0x0100 ibcntl 6 \"*IDN?\\n\"",
        "GPIB 1 ibrd ud " + ud + " max 150: ibsta 0x2100 ibcntl 30 "
        "\"TOVRIN,SIMULATED METER,0,1.0\\r\\n\"",
    }));
}

class SerialDiagnostics : public SerialSimSession {
protected:
    void TearDown() override {
        tovrin_trace_enable(0);
        trace_lines();
        SerialSimSession::TearDown();
    }
};

TEST_F(SerialDiagnostics, TheTraceOfAnIdentityQueryShowsEveryFrameOnTheLine) {
    const MeterAddress meter{.group = 1, .user = 2};
    start_line({meter}, false);
    int id = open_serial(meter, 0);
    char driver[tovrin_MAX_CMD] = {};
    char instrument[tovrin_MAX_CMD] = {};
    ASSERT_EQ(tovrin_revision_query(id, driver, instrument), 0);
    EXPECT_STREQ(instrument, "1.0");

    ASSERT_EQ(tovrin_trace_enable(1), 0);
    EXPECT_EQ(query(id, "*IDN?"), kSerialIdentity);
    EXPECT_EQ(trace_lines(), (Lines{
        "RS232 1 FlushInQ COM1: 0",
        "RS232 1 ComWrt COM1: 0 \"<EOT>1122sr<STX>*IDN?\\n<ETX>\"",
        "RS232 1 ComRdByte COM1: 0 \"<ACK>\"",
        "RS232 1 FlushInQ COM1: 0",
        "RS232 1 ComWrt COM1: 0 \"<EOT>1122po<ENQ>\"",
        "RS232 1 ComRdByte COM1: 0 \"<STX>\"",
        "RS232 1 ComRdTerm COM1 max 149 until <ETX>: 0 \"TOVRIN,SIMULATED METER,0,1.0\\r\\n\"",
        "RS232 1 ComWrt COM1: 0 \"<ACK>\"",
        "RS232 1 ComRdByte COM1: 0 \"<EOT>\"",
    }));
}

}  // namespace
}  // namespace tovrin::e2e
