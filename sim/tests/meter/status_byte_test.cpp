// The status byte arithmetic the driver's measurement wait relies on: with
// the open's enables a finished measurement polls as exactly 192 and a
// device-dependent error as exactly 96; a service request is raised on the
// rising edge only and stays until polled.
#include <gtest/gtest.h>

#include "meter/status_model.h"
#include "scpi/scpi_errors.h"
#include "tests/meter/meter_session.h"

namespace tovrin::sim {
namespace {

TEST(StatusByte, EndOfConversionPolls192AndOnlyOnce) {
    MeterSession session;
    session.enable_like_the_driver();
    session.send(":INIT");
    EXPECT_FALSE(session.meter.requesting_service());
    session.advance(1.0);
    EXPECT_TRUE(session.meter.requesting_service());
    EXPECT_EQ(session.meter.serial_poll(), 192);
    // The summary stays until the event register is read; no new request.
    EXPECT_EQ(session.meter.serial_poll(), 128);
    EXPECT_FALSE(session.meter.requesting_service());
    // End of conversion, measuring, and the ranging pulse of auto range
    // moving down to the 2 milli-ohm range.
    EXPECT_EQ(session.query(":STAT:OPER:EVEN?"), "532\r\n");
    EXPECT_EQ(session.meter.serial_poll(), 0);
    // The next end of conversion is a new rising edge.
    session.send(":INIT");
    session.advance(1.0);
    EXPECT_EQ(session.meter.serial_poll(), 192);
    EXPECT_EQ(session.query(":STAT:OPER:EVEN?"), "528\r\n");  // same range this time
}

TEST(StatusByte, DeviceDependentErrorPolls96) {
    MeterSession session;
    session.enable_like_the_driver();
    session.meter.test_object().resistance_ohm = 3e-3;
    session.send(":SENSE:RES:RANG 1MOHM");  // 2 milli-ohm full scale
    session.send(":INIT");
    session.advance(1.0);
    EXPECT_EQ(session.meter.serial_poll(), 96);
    EXPECT_EQ(session.query("*ESR?"), "8\r\n");
    EXPECT_EQ(session.meter.serial_poll(), 0);
    EXPECT_EQ(session.query("SYST:ERR?"), "21,\"Overrange\"\r\n");
    EXPECT_EQ(session.query(":FETCH?"), "");
    EXPECT_EQ(session.next_error(), kDataStale);
}

TEST(StatusByte, OtherEventsStayOutOfTheRequestWithTheDriversEnables) {
    MeterSession session;
    session.enable_like_the_driver();
    session.send("BOGUS");              // command error: ESR 32, not enabled
    session.send(":SENSE:RES:APER 0");  // execution error: ESR 16, not enabled
    session.send("*IDN?");              // MAV 16, not enabled
    EXPECT_FALSE(session.meter.requesting_service());
    EXPECT_EQ(session.meter.serial_poll(), 16);
    EXPECT_EQ(session.query("*STB?"), "0\r\n");   // the answer of *IDN? was dropped (-410)
    EXPECT_EQ(session.query("*ESR?"), "52\r\n");  // 32 + 16 + 4
}

TEST(StatusByte, MasterSummaryAndMessageAvailable) {
    MeterSession session;
    session.send("*SRE 16");  // MAV
    session.send("*IDN?");
    EXPECT_TRUE(session.meter.requesting_service());
    EXPECT_EQ(session.meter.serial_poll(), 16 + 64);
    session.answer();
    EXPECT_EQ(session.meter.serial_poll(), 0);
    session.send("*ESE 32;*SRE 32");
    session.send("BOGUS");
    EXPECT_EQ(session.query("*STB?"), "96\r\n");  // ESB and the master summary
    EXPECT_EQ(session.meter.serial_poll(), 32 + 64);
    session.send("*SRE 255");
    EXPECT_EQ(session.query("*SRE?"), "191\r\n");  // bit 6 reads as 0
}

TEST(StatusByte, ClsClearsEventsAndErrorsButNotEnables) {
    MeterSession session;
    session.enable_like_the_driver();
    session.meter.test_object().resistance_ohm = 1e6;
    session.send(":INIT");
    session.advance(1.0);
    session.send("*CLS");
    EXPECT_EQ(session.meter.serial_poll(), 64);  // the request stays until polled
    EXPECT_EQ(session.meter.serial_poll(), 0);
    EXPECT_EQ(session.query("SYST:ERR?;*ESE?;*SRE?;:STAT:OPER:ENAB?"),
              "0,\"No error\";8;160;512\r\n");
}

TEST(StatusByte, QueriesInterruptedAndUnterminated) {
    MeterSession session;
    session.send("*IDN?");
    session.meter.consume_output(5);
    session.send("*TST?");  // the rest of the first answer is dropped
    EXPECT_EQ(session.answer(), "0\r\n");
    EXPECT_EQ(session.next_error(), kQueryInterrupted);
    session.meter.report_unterminated_query();
    EXPECT_EQ(session.next_error(), kQueryUnterminated);
    EXPECT_EQ(session.query("*ESR?"), "4\r\n");
}

TEST(StatusByte, TheErrorQueueOverflowsIntoMinus350) {
    MeterSession session;
    for (int i = 0; i < 12; ++i) session.send("BOGUS");
    for (std::size_t i = 0; i + 1 < ErrorQueue::kCapacity; ++i) {
        EXPECT_EQ(session.next_error(), kUndefinedHeader);
    }
    EXPECT_EQ(session.query("SYST:ERR?"), "-350,\"Queue overflow\"\r\n");
    EXPECT_EQ(session.next_error(), 0);
}

TEST(StatusByte, OpcWaitsForTheMeasurement) {
    MeterSession session;
    session.send(":INIT;*OPC?;:FETCH?");
    EXPECT_EQ(session.answer(), "");
    EXPECT_TRUE(session.meter.response_expected());
    session.advance(0.029);
    EXPECT_EQ(session.answer(), "");
    session.advance(0.002);  // 30 ms with the defaults
    EXPECT_EQ(session.answer(), "1;1.23457E-03OHM\r\n");
    session.send("*OPC");
    EXPECT_EQ(session.query("*ESR?"), "1\r\n");
}

}  // namespace
}  // namespace tovrin::sim
