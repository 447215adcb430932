// The cooling curve end to end, over GPIB and over RS-232: the set-up
// commands as the meter receives them, the reference values entered and
// measured, and a recording of a few hundred samples read back completely
// (and bounded) against the simulated winding's law.
#include <chrono>
#include <cmath>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/serial_sim_session.h"
#include "e2e/sim_session.h"

namespace tovrin::e2e {
namespace {

using Messages = std::vector<std::string>;

enum class Bus { kGpib, kSerial };

constexpr int kGpibAddress = 5;
const MeterAddress kSerialMeter{.group = 1, .user = 2};

void PrintTo(Bus bus, std::ostream* out) {
    *out << (bus == Bus::kGpib ? "GPIB" : "RS-232");
}

std::string bus_name(const ::testing::TestParamInfo<Bus>& param_info) {
    return param_info.param == Bus::kGpib ? "Gpib" : "Serial";
}

// One meter, on the bus of the test's parameter, opened through the driver.
class CoolingCurve : public SerialSimSession, public ::testing::WithParamInterface<Bus> {
protected:
    void SetUp() override {
        if (gpib()) {
            tovrin_sim_reset();
            ASSERT_EQ(tovrin_platform_gpib_library(TOVRIN_SIM_GPIB_LIBRARY), 0);
            char identity[tovrin_MAX_CMD] = {};
            ASSERT_EQ(tovrin_init_gpib(kGpibAddress, kT3s, TOVRIN_RESET_OFF, identity, &id_), 0);
        } else {
            start_line({kSerialMeter}, true);
            id_ = open_serial(kSerialMeter, 1);
        }
        ASSERT_GT(id_, 0);
        messages_after_open_ = all_received().size();
    }

    void TearDown() override {
        if (gpib()) {
            tovrin_close(id_);
            tovrin_platform_gpib_library(nullptr);
        }
        SerialSimSession::TearDown();
    }

    bool gpib() const { return GetParam() == Bus::kGpib; }

    Messages all_received() {
        if (!gpib()) return received(kSerialMeter);
        Messages messages;
        int count = tovrin_sim_message_count(kGpibAddress);
        for (int index = 0; index < count; ++index) {
            char text[512];
            int length = tovrin_sim_message(kGpibAddress, index, text, sizeof text);
            if (length >= 0) messages.emplace_back(text, static_cast<std::size_t>(length));
        }
        return messages;
    }
    Messages received_after_open() {
        Messages all = all_received();
        return Messages(all.begin() + static_cast<long>(messages_after_open_), all.end());
    }

    void set_test_object(double ohm, double celsius) {
        if (gpib()) {
            ASSERT_EQ(tovrin_sim_set_resistance(kGpibAddress, ohm), 0);
            ASSERT_EQ(tovrin_sim_set_temperature(kGpibAddress, celsius), 0);
        } else {
            ASSERT_TRUE(server_.set_resistance(kSerialMeter, ohm));
            ASSERT_TRUE(server_.set_temperature(kSerialMeter, celsius));
        }
    }
    void set_law(double hot_ohm, double tau_s, double interval_s) {
        if (gpib()) {
            ASSERT_EQ(tovrin_sim_set_cooling_law(kGpibAddress, hot_ohm, tau_s, interval_s), 0);
        } else {
            ASSERT_TRUE(server_.set_cooling_law(kSerialMeter, {.hot_resistance_ohm = hot_ohm,
                                                               .time_constant_s = tau_s,
                                                               .sample_interval_s = interval_s}));
        }
    }
    void advance_clock(double seconds) {
        if (gpib()) {
            ASSERT_EQ(tovrin_sim_advance_clock(seconds), 0);
        } else {
            ASSERT_TRUE(server_.advance_clock(seconds));
        }
    }
    void set_time_scale(double scale) {
        if (gpib()) {
            ASSERT_EQ(tovrin_sim_set_time_scale(scale), 0);
        } else {
            ASSERT_TRUE(server_.set_time_scale(scale));
        }
    }
    int record_count() {
        return gpib() ? tovrin_sim_cooling_record_count(kGpibAddress)
                      : server_.cooling_record_count(kSerialMeter);
    }

    int id_ = 0;
    std::size_t messages_after_open_ = 0;
};

TEST_P(CoolingCurve, SetUpCommandsReachTheMeterAsSent) {
    ASSERT_EQ(tovrin_cool_state(id_, 1), 0);
    ASSERT_EQ(tovrin_cool_meas_init(id_, 1, 2.5), 0);
    ASSERT_EQ(tovrin_cool_meas_init(id_, 0, 0.0), 0);
    ASSERT_EQ(tovrin_cool_man_Rk(id_, 0.00123), 0);
    ASSERT_EQ(tovrin_cool_meas_Rk_start(id_), 0);
    ASSERT_EQ(tovrin_cool_meas_Rk_stop(id_), 0);
    ASSERT_EQ(tovrin_cool_meas_t1(id_, 1, 99.0), 0);
    ASSERT_EQ(tovrin_cool_meas_t1(id_, 0, 75.5), 0);
    ASSERT_EQ(tovrin_cool_meas_t2(id_, 1, 99.0), 0);
    ASSERT_EQ(tovrin_cool_meas_t2(id_, 0, 30.25), 0);
    ASSERT_EQ(tovrin_cool_removal_load(id_), 0);
    ASSERT_EQ(tovrin_cool_meas_start(id_), 0);
    ASSERT_EQ(tovrin_cool_meas_stop(id_), 0);
    ASSERT_EQ(tovrin_cool_state(id_, 0), 0);
    // The commands with a line feed of their own bring an empty message.
    EXPECT_EQ(
        received_after_open(),
        (Messages{":CCUR:STATE 1\n", ":CCUR:CLE\n", ":CCUR:DEL 2.5\n", ":CCUR:DEL 0\n",
                  ":CCUR:CRES 0.00123\n", ":CCUR:CRES:INIT\n", "\n", ":CCUR:CRES:ABOR\n", "\n",
                  "CCUR:BTEM:INIT\n", ":CCUR:BTEM 75.5\n", "CCUR:ETEM:INIT\n", ":CCUR:ETEM 30.25\n",
                  ":CCUR:CHAR OFF\n", ":CCUR:INIT\n", ":CCUR:ABOR\n", "\n", ":CCUR:STATE 0\n"}));
    // The meter took every one of them.
    EXPECT_EQ(tovrin_system_error(id_), 0);
}

TEST_P(CoolingCurve, ReferenceValuesReadBackEnteredAndMeasured) {
    double value = 0.0;
    char unit[tovrin_MAX_CMD] = {};
    ASSERT_EQ(tovrin_cool_man_Rk(id_, 0.00123), 0);
    ASSERT_EQ(tovrin_cool_read_RK(id_, &value, unit), 0);
    EXPECT_DOUBLE_EQ(value, 0.00123);
    EXPECT_STREQ(unit, "OHM");
    ASSERT_EQ(tovrin_cool_meas_t1(id_, 0, 75.5), 0);
    ASSERT_EQ(tovrin_cool_read_t1(id_, &value), 0);
    EXPECT_DOUBLE_EQ(value, 75.5);
    ASSERT_EQ(tovrin_cool_meas_t2(id_, 0, 30.25), 0);
    ASSERT_EQ(tovrin_cool_read_t2(id_, &value), 0);
    EXPECT_DOUBLE_EQ(value, 30.25);

    // Measured: the test object, once the measurement has had its time.
    set_test_object(0.0042, 41.5);
    ASSERT_EQ(tovrin_cool_meas_Rk_start(id_), 0);
    ASSERT_EQ(tovrin_cool_meas_t1(id_, 1, 0.0), 0);
    ASSERT_EQ(tovrin_cool_meas_t2(id_, 1, 0.0), 0);
    advance_clock(1.0);
    ASSERT_EQ(tovrin_cool_meas_Rk_stop(id_), 0);
    ASSERT_EQ(tovrin_cool_read_RK(id_, &value, unit), 0);
    EXPECT_DOUBLE_EQ(value, 0.0042);
    EXPECT_STREQ(unit, "OHM");
    ASSERT_EQ(tovrin_cool_read_t1(id_, &value), 0);
    EXPECT_DOUBLE_EQ(value, 41.5);
    ASSERT_EQ(tovrin_cool_read_t2(id_, &value), 0);
    EXPECT_DOUBLE_EQ(value, 41.5);

    // A negative value goes out unchanged; the meter refuses it.
    ASSERT_EQ(tovrin_cool_man_Rk(id_, -1.0), 0);
    EXPECT_EQ(tovrin_system_error(id_), -222);
}

// A recording with the winding of 4 milli-ohm cold, 5 hot, tau 20 s,
// sampled every 0.1 s after a delay of 0.5 s.
class CoolingRecording : public CoolingCurve {
protected:
    static constexpr double kCold = 0.004;
    static constexpr double kHot = 0.005;
    static constexpr double kTau = 20.0;
    static constexpr double kInterval = 0.1;
    static constexpr double kDelay = 0.5;

    void record(double simulated_seconds) {
        set_test_object(kCold, 23.0);
        set_law(kHot, kTau, kInterval);
        ASSERT_EQ(tovrin_cool_state(id_, 1), 0);
        ASSERT_EQ(tovrin_cool_meas_init(id_, 1, kDelay), 0);
        ASSERT_EQ(tovrin_cool_removal_load(id_), 0);
        ASSERT_EQ(tovrin_cool_meas_start(id_), 0);
        advance_clock(simulated_seconds);
        ASSERT_EQ(tovrin_cool_meas_stop(id_), 0);
    }

    // Every record on the law: times a sample interval apart (to the
    // meter's millisecond), values R(t) to the answer's six decimals.
    static void expect_on_the_law(const std::vector<double>& times,
                                  const std::vector<double>& values, int count) {
        ASSERT_GT(count, 0);
        EXPECT_GE(times[0], kDelay);
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(i);
            double expected = kCold + (kHot - kCold) * std::exp(-times[i] / kTau);
            EXPECT_NEAR(values[i], expected, expected * 1e-6);
            if (i > 0) {
                EXPECT_NEAR(times[i] - times[i - 1], kInterval, 1.5e-3);
            }
        }
    }

    int read_all(std::vector<double>& times, std::vector<double>& values, std::string& unit,
                 int& count) {
        char text[tovrin_MAX_CMD] = {};
        count = -1;
        int status = tovrin_cool_read_meas(id_, times.data(), values.data(), text, &count);
        unit = text;
        return status;
    }
};

TEST_P(CoolingRecording, ReadsBackEveryRecordOnTheLaw) {
    record(30.0);
    int held = record_count();
    // 29.5 s of samples every 0.1 s, give or take the real time that passed.
    EXPECT_GE(held, 295);
    EXPECT_LE(held, 320);

    std::vector<double> times(1000, -1.0);
    std::vector<double> values(1000, -1.0);
    std::string unit;
    int count = 0;
    ASSERT_EQ(read_all(times, values, unit, count), 0);
    EXPECT_EQ(count, held);
    EXPECT_EQ(unit, "OHM");
    expect_on_the_law(times, values, count);
    EXPECT_EQ(times[static_cast<std::size_t>(count)], -1.0) << "written past the records";
    EXPECT_EQ(received_after_open().back(), "CCUR:DATA?\n");

    // The memory is kept: a second read-out gives the same curve.
    std::vector<double> again(1000, 0.0);
    std::vector<double> again_values(1000, 0.0);
    ASSERT_EQ(read_all(again, again_values, unit, count), 0);
    EXPECT_EQ(count, held);
    EXPECT_EQ(again[static_cast<std::size_t>(held - 1)], times[static_cast<std::size_t>(held - 1)]);
}

TEST_P(CoolingRecording, TheBoundedReadOutStopsAtTheArraysAndSaysSo) {
    record(30.0);
    int held = record_count();
    ASSERT_GT(held, 100);

    constexpr int kRoom = 100;
    std::vector<double> times(kRoom + 1, -1.0);
    std::vector<double> values(kRoom + 1, -1.0);
    char unit[tovrin_MAX_CMD] = {};
    int count = 0;
    EXPECT_EQ(tovrin_cool_read_meas_max(id_, times.data(), values.data(), unit, kRoom, &count),
              TOVRIN_ERR_TOO_MANY_RECORDS);
    EXPECT_EQ(count, kRoom);
    expect_on_the_law(times, values, count);
    EXPECT_EQ(times[kRoom], -1.0) << "written past maxValues";
    // The rest of the answer was read and dropped: the line is clean.
    EXPECT_EQ(query(id_, "*IDN?"), kSerialIdentity);

    std::vector<double> all_times(static_cast<std::size_t>(held));
    std::vector<double> all_values(static_cast<std::size_t>(held));
    EXPECT_EQ(
        tovrin_cool_read_meas_max(id_, all_times.data(), all_values.data(), unit, held, &count), 0);
    EXPECT_EQ(count, held);
}

TEST_P(CoolingRecording, RunsFastUnderAScaledClock) {
    set_test_object(kCold, 23.0);
    set_law(kHot, kTau, kInterval);
    set_time_scale(100.0);
    ASSERT_EQ(tovrin_cool_state(id_, 1), 0);
    ASSERT_EQ(tovrin_cool_meas_init(id_, 1, kDelay), 0);
    ASSERT_EQ(tovrin_cool_meas_start(id_), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(tovrin_cool_meas_stop(id_), 0);
    set_time_scale(1.0);
    int held = record_count();
    EXPECT_GE(held, 200);  // 30 s of the meter's time, at the least

    std::vector<double> times(static_cast<std::size_t>(held));
    std::vector<double> values(static_cast<std::size_t>(held));
    std::string unit;
    int count = 0;
    ASSERT_EQ(read_all(times, values, unit, count), 0);
    EXPECT_EQ(count, held);
    expect_on_the_law(times, values, count);
}

INSTANTIATE_TEST_SUITE_P(BothBuses, CoolingCurve, ::testing::Values(Bus::kGpib, Bus::kSerial),
                         bus_name);
INSTANTIATE_TEST_SUITE_P(BothBuses, CoolingRecording, ::testing::Values(Bus::kGpib, Bus::kSerial),
                         bus_name);

}  // namespace
}  // namespace tovrin::e2e
