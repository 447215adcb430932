// The GPIB front at the level of the NI-488.2 calls, where the driver's
// end-to-end tests do not look: byte counts and END, end-of-string reads,
// time-outs, the service request wait and descriptor handling.
#include <gtest/gtest.h>

#include <string>

#include "gpib/ni4882_constants.h"
#include "gpib/ni4882_exports.h"
#include "tovrin_sim.h"

namespace tovrin::sim {
namespace {

constexpr int kT100ms = 9;
constexpr int kT3s = 12;
constexpr int kT10s = 13;
constexpr int kEosLineFeed = 0x40A;

class GpibFront : public ::testing::Test {
protected:
    void SetUp() override { tovrin_sim_reset(); }
    void TearDown() override { tovrin_sim_reset(); }

    int open(int address, int timeout = kT3s) {
        int ud = ibdev(0, 0, 0, timeout, 1, 0);
        EXPECT_GT(ud, 0);
        EXPECT_EQ(ibpad(ud, address) & kErr, 0);
        return ud;
    }
    static int write(int ud, const std::string& text) {
        return ibwrt(ud, text.data(), static_cast<long>(text.size()));
    }
    // One ibrd of up to count bytes; status receives ibsta.
    static std::string read(int ud, long count, int& status) {
        char buffer[512] = {};
        status = ibrd(ud, buffer, count);
        return std::string(buffer, static_cast<std::size_t>(ThreadIbcntl()));
    }
    static std::string message(int address, int index) {
        char text[256];
        int length = tovrin_sim_message(address, index, text, sizeof text);
        return length < 0 ? "<none>" : std::string(text, static_cast<std::size_t>(length));
    }
};

TEST_F(GpibFront, ReadsEndAtTheCountAtTheEosByteOrWithEnd) {
    int ud = open(4);
    int status = 0;
    ASSERT_EQ(write(ud, "*IDN?\n"), kCmpl);
    EXPECT_EQ(read(ud, 6, status), "TOVRIN");
    EXPECT_EQ(status, kCmpl);  // the count, no END
    EXPECT_EQ(read(ud, 100, status), ",SIMULATED METER,0,1.0\r\n");
    EXPECT_EQ(status, kCmpl | kEnd);

    ASSERT_EQ(ibeos(ud, 0x400 | ','), kCmpl);  // end reads on a comma
    ASSERT_EQ(write(ud, "*IDN?\n"), kCmpl);
    EXPECT_EQ(read(ud, 100, status), "TOVRIN,");
    EXPECT_EQ(status, kCmpl | kEnd);
    ASSERT_EQ(ibeos(ud, kEosLineFeed), kCmpl);
    EXPECT_EQ(ThreadIberr(), 0x400 | ',');  // the previous mode
    EXPECT_EQ(read(ud, 100, status), "SIMULATED METER,0,1.0\r\n");
    EXPECT_EQ(status, kCmpl | kEnd);
}

TEST_F(GpibFront, AReadWithNothingToReadTimesOutAndTheMeterNotesIt) {
    int ud = open(4, kT100ms);
    int status = 0;
    EXPECT_EQ(read(ud, 100, status), "");
    EXPECT_EQ(status, kErr | kTimo | kCmpl);
    EXPECT_EQ(ThreadIberr(), kEabo);
    ASSERT_EQ(write(ud, "SYST:ERR?\n"), kCmpl);
    EXPECT_EQ(read(ud, 100, status), "-420,\"Query UNTERMINATED\"\r\n");

    // An answer lost to SILENT is no unterminated query for the meter.
    ASSERT_EQ(tovrin_sim_inject_fault(4, TOVRIN_SIM_FAULT_SILENT, 1), 0);
    ASSERT_EQ(write(ud, "*IDN?\n"), kCmpl);
    EXPECT_EQ(read(ud, 100, status), "");
    EXPECT_EQ(status & kTimo, kTimo);
    ASSERT_EQ(write(ud, "SYST:ERR?\n"), kCmpl);
    EXPECT_EQ(read(ud, 100, status), "0,\"No error\"\r\n");
}

TEST_F(GpibFront, WaitsForTheServiceRequestOfAMeasurement) {
    int ud = open(6, kT3s);
    for (const char* text : {"STAT:OPER:ENAB 512\n", "*ESE 8\n", "*SRE 160\n",
                             ":SENSE:LFR 16.7;:SENSE:RES:APER 9;AVER 255;PAUS 255\n"}) {
        ASSERT_EQ(write(ud, text), kCmpl);
    }
    // 2.55 s of pause and 255 * 9 periods at 16.7 Hz: 140 simulated seconds,
    // well inside the three-second time-out.
    ASSERT_EQ(tovrin_sim_set_time_scale(10000.0), 0);
    ASSERT_EQ(write(ud, ":INIT\n"), kCmpl);
    EXPECT_EQ(ibwait(ud, kTimo | kRqs), kRqs | kCmpl);
    EXPECT_GT(tovrin_sim_time(), 139.9);
    char byte = 0;
    EXPECT_EQ(ibrsp(ud, &byte), kCmpl);
    EXPECT_EQ(static_cast<unsigned char>(byte), 192);
    EXPECT_EQ(ibrsp(ud, &byte), kCmpl);
    EXPECT_EQ(static_cast<unsigned char>(byte), 128);  // the poll cleared RQS
}

TEST_F(GpibFront, AWaitWithoutServiceRequestEndsAtTheTimeOut) {
    int ud = open(6, kT100ms);
    EXPECT_EQ(ibwait(ud, kTimo | kRqs), kTimo | kCmpl);  // not an error
    char byte = 1;
    EXPECT_EQ(ibrsp(ud, &byte), kCmpl);
    EXPECT_EQ(byte, 0);
    EXPECT_EQ(ibwait(ud, 0x0001), kErr | kCmpl);  // no board bits on a device
    EXPECT_EQ(ThreadIberr(), kEarg);
}

TEST_F(GpibFront, DeviceClearEmptiesTheOutputQueue) {
    int ud = open(2, kT100ms);
    ASSERT_EQ(write(ud, "*IDN?\n"), kCmpl);
    ASSERT_EQ(ibclr(ud), kCmpl);
    EXPECT_EQ(tovrin_sim_device_clear_count(2), 1);
    int status = 0;
    EXPECT_EQ(read(ud, 100, status), "");
    EXPECT_EQ(status & kErr, kErr);
}

TEST_F(GpibFront, MessagesAreLoggedAsReceived) {
    int ud = open(9);
    ASSERT_EQ(write(ud, ":CCUR:CRES:INIT\n\n"), kCmpl);  // two messages
    ASSERT_EQ(ibonl(ud, 0), kCmpl);
    int quiet = ibdev(0, 9, 0, kT10s, 0, 0);  // no END on writes
    ASSERT_EQ(write(quiet, "*CL"), kCmpl);
    ASSERT_EQ(write(quiet, "S\n"), kCmpl);
    int eoi = ibdev(0, 9, 0, kT10s, 1, 0);
    ASSERT_EQ(write(eoi, "*RST"), kCmpl);  // ended by END alone
    EXPECT_EQ(tovrin_sim_message_count(9), 4);
    EXPECT_EQ(message(9, 0), ":CCUR:CRES:INIT\n");
    EXPECT_EQ(message(9, 1), "\n");
    EXPECT_EQ(message(9, 2), "*CLS\n");
    EXPECT_EQ(message(9, 3), "*RST");
    EXPECT_EQ(message(9, 4), "<none>");
    EXPECT_EQ(tovrin_sim_message_count(8), 0);
    char small[4];
    EXPECT_EQ(tovrin_sim_message(9, 0, small, sizeof small), -1);  // does not fit
}

TEST_F(GpibFront, DescriptorsAreCheckedAndNotReusedAfterClose) {
    EXPECT_EQ(ibdev(1, 0, 0, kT10s, 1, 0), -1);  // only board 0
    EXPECT_EQ(ThreadIberr(), kEneb);
    EXPECT_EQ(ibdev(0, 31, 0, kT10s, 1, 0), -1);
    EXPECT_EQ(ThreadIberr(), kEarg);
    int ud = open(3);
    EXPECT_EQ(ibpad(ud, 31), kErr | kCmpl);
    EXPECT_EQ(ibtmo(ud, 18), kErr | kCmpl);
    EXPECT_EQ(ibtmo(ud, kT100ms), kCmpl);
    EXPECT_EQ(ThreadIberr(), kT3s);  // the previous time-out
    EXPECT_EQ(tovrin_sim_open_descriptor_count(), 1);
    ASSERT_EQ(ibonl(ud, 0), kCmpl);
    EXPECT_EQ(tovrin_sim_open_descriptor_count(), 0);
    EXPECT_EQ(write(ud, "*CLS\n"), kErr | kCmpl);
    EXPECT_EQ(ThreadIberr(), kEdvr);
    int next = open(3);
    EXPECT_NE(next, ud);
    tovrin_sim_reset();
    EXPECT_EQ(ibloc(next), kErr | kCmpl);  // the reset closed it
}

TEST_F(GpibFront, FaultsHitTheOccurrencesTheyName) {
    int ud = open(5);
    ASSERT_EQ(tovrin_sim_inject_fault_after(5, TOVRIN_SIM_FAULT_READ_FAIL, 2, 1), 0);
    ASSERT_EQ(write(ud, "*IDN?\n"), kCmpl);
    int status = 0;
    EXPECT_EQ(read(ud, 1, status), "T");
    EXPECT_EQ(read(ud, 1, status), "O");
    EXPECT_EQ(read(ud, 1, status), "");  // the third read fails
    EXPECT_EQ(status, kErr | kCmpl);
    EXPECT_EQ(ThreadIberr(), kEabo);
    EXPECT_EQ(read(ud, 1, status), "V");  // the answer stayed
    EXPECT_EQ(tovrin_sim_inject_fault(5, TOVRIN_SIM_FAULT_EMPTY_READ, 1), 0);
    EXPECT_EQ(read(ud, 1, status), "");
    EXPECT_EQ(status, kCmpl);
    EXPECT_EQ(tovrin_sim_inject_fault(40, TOVRIN_SIM_FAULT_SILENT, 1), -1);
    EXPECT_EQ(tovrin_sim_inject_fault(5, 99, 1), -1);
    EXPECT_EQ(tovrin_sim_inject_fault(-1, TOVRIN_SIM_FAULT_WRITE_FAIL, 1), 0);
    EXPECT_EQ(write(ud, "*CLS\n"), kErr | kCmpl);
    EXPECT_EQ(ThreadIberr(), kEnol);
}

TEST_F(GpibFront, AnEndlessRecordListGoesRoundUntilTheNextMessage) {
    int ud = open(4);
    ASSERT_EQ(tovrin_sim_set_cooling_law(4, 0.0, 30.0, 1.0), 0);
    for (const char* command : {"CCUR:STAT 1\n", "CCUR:INIT\n"}) {
        ASSERT_EQ(write(ud, command), kCmpl);
    }
    ASSERT_EQ(tovrin_sim_advance_clock(1.5), 0);
    ASSERT_EQ(write(ud, "CCUR:ABOR\n"), kCmpl);
    ASSERT_EQ(tovrin_sim_cooling_record_count(4), 2);
    int status = 0;
    ASSERT_EQ(write(ud, "CCUR:DATA?\n"), kCmpl);
    std::string once = read(ud, 200, status);
    ASSERT_EQ(status, kCmpl | kEnd);
    ASSERT_EQ(once.substr(once.size() - 2), "\r\n");
    const std::string round = once.substr(0, once.size() - 2) + ",";

    ASSERT_EQ(tovrin_sim_inject_fault(4, TOVRIN_SIM_FAULT_ENDLESS_RECORDS, 1), 0);
    ASSERT_EQ(write(ud, "CCUR:DATA?\n"), kCmpl);
    EXPECT_EQ(read(ud, static_cast<long>(round.size()), status), round);
    EXPECT_EQ(status, kCmpl);  // no END
    EXPECT_EQ(read(ud, 200, status), (round + round + round + round + round).substr(0, 200));
    EXPECT_EQ(status, kCmpl);
    // The next message ends it, and no error is queued.
    ASSERT_EQ(write(ud, "SYST:ERR?\n"), kCmpl);
    EXPECT_EQ(read(ud, 100, status), "0,\"No error\"\r\n");
    ASSERT_EQ(write(ud, "CCUR:DATA?\n"), kCmpl);
    EXPECT_EQ(read(ud, 200, status), once);
}

TEST_F(GpibFront, AnAbsentAddressHasNoListenerAndNoTalker) {
    ASSERT_EQ(tovrin_sim_set_present(TOVRIN_SIM_ALL_METERS, 0), 0);
    ASSERT_EQ(tovrin_sim_set_present(7, 1), 0);
    int absent = open(6, kT100ms);  // configuration calls touch no device
    EXPECT_EQ(write(absent, "*IDN?\n"), kErr | kCmpl);
    EXPECT_EQ(ThreadIberr(), kEnol);
    EXPECT_EQ(ThreadIbcntl(), 0);
    EXPECT_EQ(ibclr(absent), kErr | kCmpl);
    EXPECT_EQ(ThreadIberr(), kEnol);
    EXPECT_EQ(ibloc(absent), kErr | kCmpl);
    EXPECT_EQ(ThreadIberr(), kEnol);
    int status = 0;
    EXPECT_EQ(read(absent, 100, status), "");
    EXPECT_EQ(status, kErr | kTimo | kCmpl);
    EXPECT_EQ(ThreadIberr(), kEabo);
    char byte = 1;
    EXPECT_EQ(ibrsp(absent, &byte), kErr | kTimo | kCmpl);
    EXPECT_EQ(ThreadIberr(), kEabo);
    // Nothing reached the meter behind it: no message, no clear, no -420.
    EXPECT_EQ(tovrin_sim_message_count(6), 0);
    EXPECT_EQ(tovrin_sim_device_clear_count(6), 0);
    ASSERT_EQ(tovrin_sim_set_present(6, 1), 0);
    ASSERT_EQ(write(absent, "SYST:ERR?\n"), kCmpl);
    EXPECT_EQ(read(absent, 100, status), "0,\"No error\"\r\n");

    int present = open(7);
    ASSERT_EQ(write(present, "*IDN?\n"), kCmpl);
    EXPECT_EQ(read(present, 100, status), "TOVRIN,SIMULATED METER,0,1.0\r\n");
    EXPECT_EQ(tovrin_sim_set_present(31, 0), -1);

    tovrin_sim_reset();  // every address present again
    int after_reset = open(8);
    EXPECT_EQ(write(after_reset, "*CLS\n"), kCmpl);
}

TEST_F(GpibFront, RemoteUntilGoToLocal) {
    int ud = open(1);
    EXPECT_EQ(tovrin_sim_is_remote(1), 0);
    ASSERT_EQ(write(ud, "*CLS\n"), kCmpl);
    EXPECT_EQ(tovrin_sim_is_remote(1), 1);
    ASSERT_EQ(ibloc(ud), kCmpl);
    EXPECT_EQ(tovrin_sim_is_remote(1), 0);
}

}  // namespace
}  // namespace tovrin::sim
