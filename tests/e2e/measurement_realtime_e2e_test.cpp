// Measurements longer than the bus time-out, in real time: the meter's clock
// is not scaled, so every wait the driver makes is one a test station makes.
// Over GPIB each bus time-out without service request asks the meter whether
// it still measures (":STAT:OPER:COND?") and waits again; over RS-232 the
// polls go on through it.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "e2e/measurement_length.h"
#include "e2e/serial_sim_session.h"
#include "e2e/sim_session.h"

namespace tovrin::e2e {
namespace {

using Messages = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

constexpr int kT300ms = 10;
constexpr int kT1s = 11;
constexpr double kObject = 2.5e-3;

// 2.61 s of measuring at 50 Hz: a pause of 10 ms, then 65 readings of one
// line period per polarity of the bipolar current.
constexpr double kMeasurementSeconds = 0.01 + 65 * 2 * 0.02;

void configure_long_measurement(int id) {
    configure_measurement_of(id, 65, TOVRIN_CURRENT_BIPOLAR);
}

struct TimedReading {
    int status;
    double value;
    std::string unit;
    double seconds;
};

TimedReading start_and_read(int id) {
    TimedReading reading{.status = -1, .value = 0.0, .unit = "", .seconds = 0.0};
    EXPECT_EQ(tovrin_meas_start(id), 0);
    char unit[tovrin_MAX_CMD] = {};
    const auto started = Clock::now();
    reading.status = tovrin_meas_read(id, &reading.value, unit);
    reading.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    reading.unit = unit;
    return reading;
}

Messages after_last(const Messages& all, const std::string& message) {
    auto last = std::find(all.rbegin(), all.rend(), message);
    return Messages(last.base(), all.end());
}

long count_of(const Messages& messages, const std::string& message) {
    return std::count(messages.begin(), messages.end(), message);
}

class GpibRealTime : public SimSession {};

// The bus time-out most callers use is shorter than a long measurement: each
// pass times out, the meter says it measures, the wait goes on to the end of
// conversion. Two shapes: a time-out a little shorter than the measurement,
// and one that the measurement outlasts many times over (as 277 s outlast a
// time-out of 10 s).
TEST_F(GpibRealTime, AMeasurementLongerThanTheBusTimeOutIsReadAtItsEnd) {
    struct Case {
        const char* name;
        int timeout;
        double timeout_seconds;
    };
    const Case cases[] = {{"T1s", kT1s, 1.0}, {"T300ms, many time-outs", kT300ms, 0.3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tovrin_sim_reset();
        ASSERT_EQ(tovrin_sim_set_resistance(5, kObject), 0);
        int id = open_gpib(5, TOVRIN_RESET_ON, c.timeout);
        configure_long_measurement(id);
        TimedReading reading = start_and_read(id);
        EXPECT_EQ(reading.status, 0);
        EXPECT_NEAR(reading.value, kObject, 1e-9);
        EXPECT_EQ(reading.unit, "OHM");
        EXPECT_GE(reading.seconds, kMeasurementSeconds - 0.1);
        // After ":INIT": a condition query per time-out, none after the
        // request of the end of conversion, then the event register and the
        // fetch.
        Messages wait = after_last(received(5), ":INIT\n");
        ASSERT_GE(wait.size(), 3u);
        const long timeouts = count_of(wait, ":STAT:OPER:COND?\n");
        EXPECT_GE(timeouts, static_cast<long>(kMeasurementSeconds / c.timeout_seconds) - 1);
        EXPECT_EQ(static_cast<long>(wait.size()), timeouts + 2);
        EXPECT_EQ(Messages(wait.end() - 2, wait.end()),
                  (Messages{":STAT:OPER:EVEN?\n", ":FETCH?\n"}));
        EXPECT_EQ(tovrin_system_error(id), 0);
        ASSERT_EQ(tovrin_close(id), 0);
        gpib_opened_.clear();
    }
}

// A time-out with no measurement running still ends the wait, after one
// question to the meter.
TEST_F(GpibRealTime, ATimeOutWithNoMeasurementEndsIn302AfterOneConditionQuery) {
    int id = open_gpib(5, TOVRIN_RESET_OFF, kT300ms);
    const std::size_t before = received(5).size();
    double value = 42.0;
    char unit[tovrin_MAX_CMD] = "untouched";
    EXPECT_EQ(tovrin_meas_read(id, &value, unit), TOVRIN_ERR_NOT_MEASURING);
    Messages all = received(5);
    EXPECT_EQ(Messages(all.begin() + static_cast<long>(before), all.end()),
              (Messages{":STAT:OPER:COND?\n"}));
    EXPECT_EQ(value, 42.0);
    EXPECT_STREQ(unit, "untouched");
}

class SerialRealTime : public SerialSimSession {};

constexpr sim::MeterAddress kSerialMeter{.group = 1, .user = 2};

// Over RS-232 the same measurement, with a port time-out shorter than it.
TEST_F(SerialRealTime, AMeasurementLongerThanThePortTimeOutIsReadAtItsEnd) {
    start_line({kSerialMeter});
    ASSERT_TRUE(server_.set_resistance(kSerialMeter, kObject));
    int status = -1;
    int id = try_open(kSerialMeter, 0, status, 1.0, TOVRIN_RESET_ON);
    ASSERT_EQ(status, 0);
    configure_long_measurement(id);
    TimedReading reading = start_and_read(id);
    EXPECT_EQ(reading.status, 0);
    EXPECT_NEAR(reading.value, kObject, 1e-9);
    EXPECT_GE(reading.seconds, kMeasurementSeconds - 0.1);
    Messages wait = after_last(received(kSerialMeter), ":INIT\n");
    ASSERT_GE(wait.size(), 3u);
    EXPECT_EQ(wait.back(), ":FETCH?\n");
    EXPECT_EQ(count_of(wait, ":STAT:OPER:COND?\n"), 0);
}

}  // namespace
}  // namespace tovrin::e2e
