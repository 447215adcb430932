// The measurement module: every text the driver sends is taken, the
// ranges, the measurement time, the reading's digits and the cycle.
#include <gtest/gtest.h>

#include <string>

#include "scpi/scpi_errors.h"
#include "tests/meter/meter_session.h"

namespace tovrin::sim {
namespace {

TEST(MeasurementModule, TakesEveryTextTheDriverSends) {
    const char* const texts[] = {
        "*RST",
        "*CLS",
        "STAT:OPER:ENAB 512",
        "*ESE 8",
        "*SRE 160",
        ":SENSE:LFR 16.7",
        ":SENSE:LFR 50",
        ":SENSE:LFR 60",
        ":SENSE:RES:APER 1",
        ":SENSE:RES:APER 9",
        ":SENSE:RES:AVER 1",
        ":SENSE:RES:AVER 255",
        ":SENSE:RES:PAUS 1",
        ":SENSE:RES:PAUS 255",
        ":INIT:CONT 0",
        ":SENSE:RES:RANG:AUTO ON",
        ":SENSE:RES:RANG 100UOHM",
        ":SENSE:RES:RANG 1MOHM",
        ":SENSE:RES:RANG 10MOHM",
        ":SENSE:RES:RANG 100MOHM",
        ":SENSE:RES:RANG 1OHM",
        ":SENSE:RES:RANG 10OHM",
        ":SENSE:RES:RANG 100OHM",
        ":SENSE:RES:RANG 1KOHM",
        ":SENSE:RES:RANG 10KOHM",
        ":SENSE:RES:RES MIN",
        ":SENSE:RES:RES DEF",
        ":SENSE:RES:RES MAX",
        ":SOUR:FUNC SQU",
        ":SOUR:FUNC PULSE",
        ":SOUR:FUNC CONS",
        ":SOUR:CURR:REF:STAT OFF",
        ":SOUR:CURR MIN",
        ":SOUR:CURR DEF",
        ":SOUR:CURR MAX",
        ":SENS:RES:LOAD REAL",
        ":SENS:RES:LOAD COMP",
        ":INPUT:LOW GROUND",
        ":INPUT:LOW FLOAT",
        ":INIT",
        ":ABORT",
        ":INIT:CONT 1",
        ":ABORT",
    };
    MeterSession session;
    for (const char* text : texts) {
        session.send(text);
        EXPECT_EQ(session.meter.errors().count(), 0u) << text;
    }
    for (const char* query : {"*IDN?", ":STAT:OPER:EVEN?", "*ESR?", "SYST:ERR?"}) {
        EXPECT_NE(session.query(query), "") << query;
    }
}

TEST(MeasurementModule, RangeTextsSelectTwiceTheirValueAsFullScale) {
    struct Case {
        const char* command;
        const char* answer;
        double inside;  // a resistance the range holds
    };
    const Case cases[] = {
        {.command = "100UOHM", .answer = "1.000000E-04OHM", .inside = 2.0e-4},
        {.command = "1MOHM", .answer = "1.000000E-03OHM", .inside = 2.0e-3},
        {.command = "1OHM", .answer = "1.000000E+00OHM", .inside = 2.0},
        {.command = "10KOHM", .answer = "1.000000E+04OHM", .inside = 2.0e4},
        {.command = "1.5MOHM", .answer = "1.000000E-03OHM", .inside = 2.0e-3},
    };
    for (const Case& c : cases) {
        MeterSession session;
        session.send(std::string(":SENSE:RES:RANG ") + c.command);
        EXPECT_EQ(session.query(":SENS:RES:RANG?;RANG:AUTO?"), std::string(c.answer) + ";0\r\n");
        session.meter.test_object().resistance_ohm = c.inside;
        session.send(":INIT");
        session.advance(1.0);
        EXPECT_EQ(session.next_error(), 0) << c.command;
        session.meter.test_object().resistance_ohm = c.inside * 1.01;
        session.send(":INIT");
        session.advance(1.0);
        EXPECT_EQ(session.next_error(), kOverrange) << c.command;
    }
    MeterSession session;
    session.send(":SENSE:RES:RANG 30KOHM");
    EXPECT_EQ(session.next_error(), kDataOutOfRange);
}

TEST(MeasurementModule, AutoRangePicksTheSmallestRangeAndStopsAt20Kiloohm) {
    MeterSession session;
    session.meter.test_object().resistance_ohm = 0.15;
    session.send(":SENSE:RES:RANG:AUTO ON");
    session.send(":INIT;*WAI;:FETCH?;:SENS:RES:RANG?");
    session.advance(1.0);
    EXPECT_EQ(session.answer(), "1.50000E-01OHM;1.000000E-01OHM\r\n");
    session.meter.test_object().resistance_ohm = 20001.0;
    session.send(":INIT");
    session.advance(1.0);
    EXPECT_EQ(session.next_error(), kOverrange);
    EXPECT_EQ(session.meter.status().read_event_status(), 8);
}

TEST(MeasurementModule, MeasurementTimeFollowsTheSettings) {
    struct Case {
        const char* settings;
        double seconds;
    };
    const Case cases[] = {
        {.settings = "*RST", .seconds = 0.030},  // 10 ms pause + one 20 ms period
        {.settings = ":SENSE:LFR 60;:SENSE:RES:APER 3;AVER 2;PAUS 5;:SOUR:FUNC PULSE",
         .seconds = 0.05 + 2 * 2 * 3 / 60.0},
        {.settings = ":SENSE:LFR 16.7;:SENSE:RES:APER 9;AVER 255;PAUS 255;:SOUR:FUNC PULSE",
         .seconds = 2.55 + 255 * 2 * 9 / 16.7},
    };
    for (const Case& c : cases) {
        MeterSession session;
        session.send(c.settings);
        session.send(":INIT");
        session.advance(c.seconds * 0.999);
        EXPECT_EQ(session.query(":STAT:OPER:COND?"), "16\r\n") << c.settings;
        session.advance(c.seconds * 0.002);
        EXPECT_EQ(session.query(":STAT:OPER:COND?"), "512\r\n") << c.settings;
    }
}

TEST(MeasurementModule, ResolutionSetsTheDigitsOfTheReading) {
    MeterSession session;
    for (auto [setting, reading] :
         {std::pair{"MIN", "1.2346E-03OHM\r\n"}, std::pair{"DEF", "1.23457E-03OHM\r\n"},
          std::pair{"MAX", "1.234567E-03OHM\r\n"}}) {
        session.send(std::string(":SENSE:RES:RES ") + setting);
        session.send(":INIT");
        session.advance(1.0);
        EXPECT_EQ(session.query(":FETCH?"), reading);
    }
}

TEST(MeasurementModule, ValuesItDoesNotTakeAreExecutionErrors) {
    struct Case {
        const char* command;
        int error;
    };
    const Case cases[] = {
        {.command = ":SENSE:RES:APER 0", .error = kDataOutOfRange},
        {.command = ":SENSE:RES:APER 10", .error = kDataOutOfRange},
        {.command = ":SENSE:RES:AVER 256", .error = kDataOutOfRange},
        {.command = ":SENSE:RES:PAUS 0", .error = kDataOutOfRange},
        {.command = ":SENSE:LFR 55", .error = kDataOutOfRange},
        {.command = ":SOUR:FUNC TRIANGLE", .error = kIllegalParameterValue},
        {.command = ":SENS:RES:LOAD CAPACITIVE", .error = kIllegalParameterValue},
        {.command = ":INPUT:LOW HIGH", .error = kIllegalParameterValue},
        {.command = ":SENSE:RES:RES 5", .error = kIllegalParameterValue},
    };
    for (const Case& c : cases) {
        MeterSession session;
        session.send(c.command);
        EXPECT_EQ(session.next_error(), c.error) << c.command;
        EXPECT_EQ(session.meter.status().read_event_status(), 16) << c.command;
    }
}

TEST(MeasurementModule, TheCycleStartsRepeatsAndStops) {
    MeterSession session;
    session.send(":FETCH?");
    EXPECT_EQ(session.next_error(), kDataStale);
    session.send(":INIT");
    session.send(":INIT");
    EXPECT_EQ(session.next_error(), kInitIgnored);
    session.send(":ABORT");
    session.advance(1.0);
    EXPECT_EQ(session.query(":STAT:OPER:COND?"), "0\r\n");
    EXPECT_EQ(session.query(":FETCH?"), "");  // aborted: nothing to fetch
    EXPECT_EQ(session.next_error(), kDataStale);

    session.send(":INIT:CONT 1");
    session.advance(0.095);  // three readings of 30 ms
    EXPECT_EQ(session.query(":STAT:OPER:COND?"), "16\r\n");
    session.meter.test_object().resistance_ohm = 0.5;
    session.advance(0.03);
    EXPECT_EQ(session.query(":FETCH?"), "5.00000E-01OHM\r\n");  // while the next one runs
    session.send(":INIT:CONT 0");
    session.advance(0.05);
    EXPECT_EQ(session.query(":STAT:OPER:COND?;:INIT:CONT?"), "512;0\r\n");
}

// A controller without service request polls the event register: every read
// while a measurement runs shows 16, end of conversion shows once.
TEST(MeasurementModule, EveryEventReadShowsARunningMeasurement) {
    MeterSession session;
    session.send(":SENSE:RES:AVER 10");  // 10 ms pause + 10 periods of 20 ms
    session.send(":INIT");
    for (int read = 0; read < 3; ++read) {
        session.advance(0.05);
        EXPECT_EQ(session.query(":STAT:OPER:EVEN?"), "16\r\n") << read;
    }
    session.send("*CLS");  // clears the latched events, not a running measurement
    EXPECT_EQ(session.query(":STAT:OPER:EVEN?"), "16\r\n");
    session.advance(0.1);
    // End of conversion and the ranging pulse of auto range, both latched.
    EXPECT_EQ(session.query(":STAT:OPER:EVEN?"), "516\r\n");
    EXPECT_EQ(session.query(":STAT:OPER:EVEN?"), "0\r\n");

    // Repeated: the next measurement runs while the reading waits.
    session.send(":INIT:CONT 1");
    session.advance(0.1);
    EXPECT_EQ(session.query(":STAT:OPER:EVEN?"), "16\r\n");
    session.advance(0.15);
    EXPECT_EQ(session.query(":STAT:OPER:EVEN?"), "528\r\n");
    EXPECT_EQ(session.query(":STAT:OPER:EVEN?"), "16\r\n");
    session.send(":ABORT");
    EXPECT_EQ(session.query(":STAT:OPER:EVEN?"), "0\r\n");
}

TEST(MeasurementModule, ReadingsAreExactUnlessNoiseIsSeeded) {
    auto reading = [](double noise, unsigned seed) {
        MeterSession session;
        session.meter.test_object().set_noise(noise, seed);
        session.send(":SENSE:RES:RES MAX;:INIT;*WAI;:FETCH?");
        session.advance(1.0);
        return session.answer();
    };
    EXPECT_EQ(reading(0.0, 1), "1.234567E-03OHM\r\n");
    EXPECT_EQ(reading(1e-3, 7), reading(1e-3, 7));
    EXPECT_NE(reading(1e-3, 7), reading(1e-3, 8));
}

}  // namespace
}  // namespace tovrin::sim
