// A measurement started after an earlier one has ended (and was stopped,
// started over, or left with a failed serial poll): the read waits for the
// new measurement and fetches its reading, and nothing is left in the
// meter's error queue. Over GPIB and over RS-232.
#include <functional>
#include <string>
#include <vector>

#include "e2e/serial_sim_session.h"
#include "e2e/sim_session.h"

namespace tovrin::e2e {
namespace {

using Messages = std::vector<std::string>;

constexpr double kFirstOhm = 1.0e-3;
constexpr double kSecondOhm = 1.5e-3;
// A pause of 20 x 10 ms: a measurement of 220 ms, so that a fetch sent as
// soon as the wait begins finds no reading yet, on either bus.
constexpr int kPause = 20;
constexpr double kPastTheEnd = 1.0;

// The second start and its read, as the meter receives them.
const Messages kSecondMeasurement = {":STAT:OPER:EVEN?\n", ":INIT\n", ":STAT:OPER:EVEN?\n",
                                     ":FETCH?\n"};

struct Restart {
    const char* name;
    // Runs after the first start; the first measurement ends on the way.
    std::function<void(int id)> between;
};

class MeasurementRestart : public SimSession {};

TEST_F(MeasurementRestart, TheReadAfterANewStartFetchesTheNewReading) {
    const Restart cases[] = {
        {"stopped after its end",
         [](int id) {
             ASSERT_EQ(tovrin_sim_advance_clock(kPastTheEnd), 0);
             ASSERT_EQ(tovrin_meas_stop(id), 0);
         }},
        {"started again after its end",
         [](int) { ASSERT_EQ(tovrin_sim_advance_clock(kPastTheEnd), 0); }},
        {"read with a failed serial poll",
         [](int id) {
             ASSERT_EQ(tovrin_sim_inject_fault(5, TOVRIN_SIM_FAULT_POLL_FAIL, 1), 0);
             double value = 0.0;
             char unit[tovrin_MAX_CMD] = {};
             ASSERT_EQ(tovrin_meas_read(id, &value, unit), 6);  // EABO
         }},
    };
    int id = open_gpib(5, TOVRIN_RESET_OFF, kT3s);
    ASSERT_EQ(tovrin_config_meas_sequence(id, TOVRIN_FREQ_50HZ, 1, 1, kPause), 0);
    for (const Restart& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(tovrin_sim_set_resistance(5, kFirstOhm), 0);
        ASSERT_EQ(tovrin_meas_start(id), 0);
        c.between(id);
        ASSERT_EQ(tovrin_sim_set_resistance(5, kSecondOhm), 0);
        int before = tovrin_sim_message_count(5);
        ASSERT_EQ(tovrin_meas_start(id), 0);
        double value = 0.0;
        char unit[tovrin_MAX_CMD] = {};
        EXPECT_EQ(tovrin_meas_read(id, &value, unit), 0);
        EXPECT_DOUBLE_EQ(value, kSecondOhm);
        EXPECT_STREQ(unit, "OHM");
        Messages all = received(5);
        EXPECT_EQ(Messages(all.begin() + before, all.end()), kSecondMeasurement);
        EXPECT_EQ(tovrin_system_error(id), 0);
    }
}

class MeasurementRestartSerial : public SerialSimSession {};

TEST_F(MeasurementRestartSerial, TheReadAfterANewStartFetchesTheNewReading) {
    const MeterAddress meter{.group = 1, .user = 2};
    start_line({meter});
    int id = open_serial(meter, 0);
    ASSERT_EQ(tovrin_config_meas_sequence(id, TOVRIN_FREQ_50HZ, 1, 1, kPause), 0);
    for (bool stop_between : {true, false}) {
        SCOPED_TRACE(stop_between ? "stopped after its end" : "started again after its end");
        ASSERT_TRUE(server_.set_resistance(meter, kFirstOhm));
        ASSERT_EQ(tovrin_meas_start(id), 0);
        ASSERT_TRUE(server_.advance_clock(kPastTheEnd));
        if (stop_between) {
            ASSERT_EQ(tovrin_meas_stop(id), 0);
        }
        ASSERT_TRUE(server_.set_resistance(meter, kSecondOhm));
        std::size_t before = received(meter).size();
        ASSERT_EQ(tovrin_meas_start(id), 0);
        double value = 0.0;
        char unit[tovrin_MAX_CMD] = {};
        EXPECT_EQ(tovrin_meas_read(id, &value, unit), 0);
        EXPECT_DOUBLE_EQ(value, kSecondOhm);
        Messages after = received(meter);
        after.erase(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(before));
        // The start, at least one poll pair, the fetch.
        ASSERT_GE(after.size(), 5u);
        EXPECT_EQ(Messages(after.begin(), after.begin() + 2),
                  (Messages{":STAT:OPER:EVEN?\n", ":INIT\n"}));
        EXPECT_EQ(after.back(), ":FETCH?\n");
        EXPECT_EQ(tovrin_system_error(id), 0);
    }
}

}  // namespace
}  // namespace tovrin::e2e
