// Measurements of realistic lengths through the real driver over both buses:
// from a tenth of a second to several seconds of meter time, single and
// repeated, each read at its end with the test object's value. The meter's
// clock runs faster for the longer ones, so that none takes more than a fifth
// of a second of real time; each still spans several polls over RS-232.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/serial_sim_session.h"
#include "e2e/sim_session.h"

namespace tovrin::e2e {
namespace {

using Messages = std::vector<std::string>;

constexpr double kRealSecondsPerMeasurement = 0.2;
constexpr int kRepeatedReadings = 3;

struct LengthCase {
    const char* name;
    int frequency;
    int aperture;
    int averaging;
    int pause;
    int current_shape;
    // pause * 10 ms + averaging * conversions (2 bipolar) * aperture / line frequency
    double meter_seconds;
    int range;
    double ohm;
};

void PrintTo(const LengthCase& c, std::ostream* out) {
    *out << c.name;
}

std::string length_case_name(const ::testing::TestParamInfo<LengthCase>& param_info) {
    return param_info.param.name;
}

const LengthCase kLengthCases[] = {
    {.name = "TenthOfASecond",
     .frequency = TOVRIN_FREQ_50HZ,
     .aperture = 1,
     .averaging = 4,
     .pause = 2,
     .current_shape = TOVRIN_CURRENT_UNIPOLAR,
     .meter_seconds = 0.02 + 4 * 1 * 0.02,
     .range = TOVRIN_RANGE_2m,
     .ohm = 1.5e-3},
    {.name = "HalfASecond",
     .frequency = TOVRIN_FREQ_50HZ,
     .aperture = 5,
     .averaging = 4,
     .pause = 10,
     .current_shape = TOVRIN_CURRENT_UNIPOLAR,
     .meter_seconds = 0.1 + 4 * 5 * 0.02,
     .range = TOVRIN_RANGE_20m,
     .ohm = 12.345e-3},
    {.name = "TwoSecondsBipolar",
     .frequency = TOVRIN_FREQ_50HZ,
     .aperture = 2,
     .averaging = 25,
     .pause = 5,
     .current_shape = TOVRIN_CURRENT_BIPOLAR,
     .meter_seconds = 0.05 + 25 * 2 * 2 * 0.02,
     .range = TOVRIN_RANGE_200m,
     .ohm = 0.1234},
    {.name = "TwoSecondsAt60Hz",
     .frequency = TOVRIN_FREQ_60HZ,
     .aperture = 6,
     .averaging = 18,
     .pause = 20,
     .current_shape = TOVRIN_CURRENT_UNIPOLAR,
     .meter_seconds = 0.2 + 18 * 6 / 60.0,
     .range = TOVRIN_RANGE_2,
     .ohm = 1.2345},
    {.name = "FiveSecondsAt16Hz",
     .frequency = TOVRIN_FREQ_16HZ,
     .aperture = 9,
     .averaging = 10,
     .pause = 1,
     .current_shape = TOVRIN_CURRENT_UNIPOLAR,
     .meter_seconds = 0.01 + 10 * 9 / 16.7,
     .range = TOVRIN_RANGE_20,
     .ohm = 15.4321},
};

double time_scale_for(const LengthCase& c) {
    return std::max(1.0, c.meter_seconds / kRealSecondsPerMeasurement);
}

// Loads the case's settings; single or repeated measurement (the latter
// starts at once).
void configure(int id, const LengthCase& c, int mode) {
    ASSERT_EQ(tovrin_config_meas_sequence(id, c.frequency, c.aperture, c.averaging, c.pause), 0);
    ASSERT_EQ(tovrin_config_meas_current(id, c.current_shape, TOVRIN_CURRENT_MEDIUM,
                                         TOVRIN_LOADING_OHMIC),
              0);
    ASSERT_EQ(tovrin_config_meas_mode(id, mode, c.range, TOVRIN_RESOL_HIGH), 0);
}

void expect_reading(int id, const LengthCase& c) {
    double value = 0.0;
    char unit[tovrin_MAX_CMD] = {};
    ASSERT_EQ(tovrin_meas_read(id, &value, unit), 0);
    EXPECT_DOUBLE_EQ(value, c.ohm);
    EXPECT_STREQ(unit, "OHM");
}

int count_of(const Messages& messages, const std::string& text) {
    return static_cast<int>(std::count(messages.begin(), messages.end(), text));
}

// The meter's clock and message log, whichever front serves it.
struct Front {
    std::function<double()> time;
    std::function<Messages()> received;
};

// The start's messages: the read that clears an earlier end, then ":INIT".
const Messages kStart{":STAT:OPER:EVEN?\n", ":INIT\n"};

// One measurement: the wait lasts its whole meter time. Returns the
// messages from the start on.
Messages measure_once(int id, const LengthCase& c, const Front& front) {
    std::size_t before = front.received().size();
    double start = front.time();
    EXPECT_EQ(tovrin_meas_start(id), 0);
    expect_reading(id, c);
    EXPECT_GE(front.time() - start, c.meter_seconds);
    Messages all = front.received();
    return Messages(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
}

// Repeated measurement: no start, each read waits for the next reading.
// Returns the messages from ":INIT:CONT 1" on, ":ABORT" included.
Messages measure_repeated(int id, const LengthCase& c, const Front& front) {
    std::size_t before = front.received().size();
    double start = front.time();
    configure(id, c, TOVRIN_MODE_REPETITION);
    for (int reading = 0; reading < kRepeatedReadings; ++reading) {
        SCOPED_TRACE(reading);
        expect_reading(id, c);
    }
    // Each read waited for an end of conversion after the one before.
    EXPECT_GE(front.time() - start, kRepeatedReadings * c.meter_seconds);
    EXPECT_EQ(tovrin_meas_stop(id), 0);
    Messages all = front.received();
    Messages sent(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    auto first = std::find(sent.begin(), sent.end(), ":INIT:CONT 1\n");
    return Messages(first, sent.end());
}

// ---- GPIB -----------------------------------------------------------------

constexpr int kAddress = 5;

// Only end of conversion requests service: the bus time-out (3 s) must
// cover a measurement's real time, or the wait ends with 302.
class GpibMeasurementLength : public SimSession, public ::testing::WithParamInterface<LengthCase> {
protected:
    int open_for(const LengthCase& c) {
        EXPECT_EQ(tovrin_sim_set_time_scale(time_scale_for(c)), 0);
        EXPECT_EQ(tovrin_sim_set_resistance(kAddress, c.ohm), 0);
        return open_gpib(kAddress, TOVRIN_RESET_ON, kT3s);
    }

    const Front front_{.time = [] { return tovrin_sim_time(); },
                       .received = [] { return received(kAddress); }};
};

TEST_P(GpibMeasurementLength, SingleMeasurementIsReadAtItsEnd) {
    const LengthCase& c = GetParam();
    int id = open_for(c);
    configure(id, c, TOVRIN_MODE_SINGLE);
    // One service request at the end: no time-out pass in between.
    EXPECT_EQ(measure_once(id, c, front_),
              (Messages{":STAT:OPER:EVEN?\n", ":INIT\n", ":STAT:OPER:EVEN?\n", ":FETCH?\n"}));
    EXPECT_EQ(tovrin_system_error(id), 0);
}

TEST_P(GpibMeasurementLength, RepeatedMeasurementGivesEveryReading) {
    const LengthCase& c = GetParam();
    int id = open_for(c);
    Messages sent = measure_repeated(id, c, front_);
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(count_of(sent, ":INIT\n"), 0);
    // After the mode's three commands, one event read and fetch per reading.
    Messages waits(sent.begin() + 3, sent.end());
    Messages one_reading{":STAT:OPER:EVEN?\n", ":FETCH?\n"};
    Messages expected_waits;
    for (int reading = 0; reading < kRepeatedReadings; ++reading) {
        expected_waits.insert(expected_waits.end(), one_reading.begin(), one_reading.end());
    }
    expected_waits.push_back(":ABORT\n");
    EXPECT_EQ(waits, expected_waits);
    EXPECT_EQ(tovrin_system_error(id), 0);
}

INSTANTIATE_TEST_SUITE_P(FromATenthToSeconds, GpibMeasurementLength,
                         ::testing::ValuesIn(kLengthCases), length_case_name);

// ---- RS-232 ---------------------------------------------------------------

const MeterAddress kMeter{.group = 1, .user = 2};

class SerialMeasurementLength : public SerialSimSession,
                                public ::testing::WithParamInterface<LengthCase> {
protected:
    int open_for(const LengthCase& c, double timeout = kAnswerTimeout) {
        start_line({kMeter}, true);
        EXPECT_TRUE(server_.set_time_scale(time_scale_for(c)));
        EXPECT_TRUE(server_.set_resistance(kMeter, c.ohm));
        int status = -1;
        int id = try_open(kMeter, 1, status, timeout, TOVRIN_RESET_ON);
        EXPECT_EQ(status, 0);
        return id;
    }

    Front front() {
        return Front{.time = [this] { return server_.time(); },
                     .received = [this] { return received(kMeter); }};
    }
};

// The wait's polls: "*ESR?" and ":STAT:OPER:EVEN?" in turn, then ":FETCH?".
// Returns the number of poll pairs.
int expect_polls_then_fetch(Messages::const_iterator begin, Messages::const_iterator end) {
    int pairs = 0;
    auto message = begin;
    while (message != end && *message == "*ESR?\n") {
        ++message;
        EXPECT_TRUE(message != end && *message == ":STAT:OPER:EVEN?\n");
        if (message == end) return pairs;
        ++message;
        ++pairs;
    }
    EXPECT_TRUE(message != end && *message == ":FETCH?\n");
    EXPECT_EQ(message + 1, end);
    return pairs;
}

TEST_P(SerialMeasurementLength, SingleMeasurementIsPolledToItsEnd) {
    const LengthCase& c = GetParam();
    int id = open_for(c);
    configure(id, c, TOVRIN_MODE_SINGLE);
    Messages sent = measure_once(id, c, front());
    ASSERT_GE(sent.size(), 5u);
    EXPECT_EQ(Messages(sent.begin(), sent.begin() + 2), kStart);
    // Every answer while it ran carried "measuring": the polls went on.
    EXPECT_GE(expect_polls_then_fetch(sent.begin() + 2, sent.end()), 2);
    EXPECT_EQ(tovrin_system_error(id), 0);
}

TEST_P(SerialMeasurementLength, RepeatedMeasurementGivesEveryReading) {
    const LengthCase& c = GetParam();
    int id = open_for(c);
    Messages sent = measure_repeated(id, c, front());
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(count_of(sent, ":INIT\n"), 0);
    EXPECT_EQ(count_of(sent, ":FETCH?\n"), kRepeatedReadings);
    EXPECT_EQ(sent.back(), ":ABORT\n");
    auto reading_begin = sent.begin() + 3;  // after the mode's three commands
    for (int reading = 0; reading < kRepeatedReadings; ++reading) {
        auto fetch = std::find(reading_begin, sent.end(), ":FETCH?\n");
        ASSERT_NE(fetch, sent.end());
        EXPECT_GE(expect_polls_then_fetch(reading_begin, fetch + 1), 1) << reading;
        reading_begin = fetch + 1;
    }
    EXPECT_EQ(tovrin_system_error(id), 0);
}

INSTANTIATE_TEST_SUITE_P(FromATenthToSeconds, SerialMeasurementLength,
                         ::testing::ValuesIn(kLengthCases), length_case_name);

class SerialMeasurementTimeOut : public SerialSimSession {};

// The serial time-out bounds each exchange, not the measurement: one of
// 1.2 s in real time is polled through with a time-out of 0.5 s.
TEST_F(SerialMeasurementTimeOut, AMeasurementLongerThanTheTimeOutIsPolledThrough) {
    const LengthCase c{.name = "LongerThanTheTimeOut",
                       .frequency = TOVRIN_FREQ_50HZ,
                       .aperture = 5,
                       .averaging = 11,
                       .pause = 10,
                       .current_shape = TOVRIN_CURRENT_UNIPOLAR,
                       .meter_seconds = 0.1 + 11 * 5 * 0.02,
                       .range = TOVRIN_RANGE_2m,
                       .ohm = 1.2e-3};
    start_line({kMeter}, false);
    ASSERT_TRUE(server_.set_resistance(kMeter, c.ohm));
    int status = -1;
    int id = try_open(kMeter, 0, status, 0.5, TOVRIN_RESET_ON);
    ASSERT_EQ(status, 0);
    configure(id, c, TOVRIN_MODE_SINGLE);
    Front front{.time = [this] { return server_.time(); },
                .received = [this] { return received(kMeter); }};
    Messages sent = measure_once(id, c, front);
    ASSERT_GE(sent.size(), 5u);
    EXPECT_EQ(Messages(sent.begin(), sent.begin() + 2), kStart);
    EXPECT_GE(expect_polls_then_fetch(sent.begin() + 2, sent.end()), 2);
}

}  // namespace
}  // namespace tovrin::e2e
