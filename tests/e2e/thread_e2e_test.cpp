// Two threads, each with its own meter, query at once: the process-wide lock
// keeps every answer with the thread that asked for it. Each meter holds a
// different manual temperature, so an answer that went to the wrong thread
// shows.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "e2e/serial_sim_session.h"
#include "e2e/sim_session.h"
#include "tovrin.h"

namespace tovrin::e2e {
namespace {

struct MeterUnderTest {
    int instrumentID;
    double celsius;
};

// Sets each meter's temperature, then runs queries of it on its own thread;
// returns the answers that were wrong or failed.
int wrong_answers(const MeterUnderTest (&meters)[2], int queries_each) {
    std::atomic<int> wrong{0};
    auto run = [&](const MeterUnderTest& meter) {
        for (int query = 0; query < queries_each; ++query) {
            double celsius = -999.0;
            if (tovrin_get_temp(meter.instrumentID, &celsius) != 0 || celsius != meter.celsius) {
                ++wrong;
            }
        }
    };
    std::thread first(run, std::cref(meters[0]));
    std::thread second(run, std::cref(meters[1]));
    first.join();
    second.join();
    return wrong.load();
}

void set_temperature(const MeterUnderTest& meter) {
    std::string command = ":SENS:CORR:TCOM:MAN " + std::to_string(meter.celsius);
    ASSERT_EQ(tovrin_send_scpi(meter.instrumentID, command.c_str()), 0);
}

using GpibThreads = SimSession;

TEST_F(GpibThreads, TwoThreadsEachGetTheirOwnMetersAnswers) {
    const MeterUnderTest meters[2] = {{.instrumentID = open_gpib(5), .celsius = 21.5},
                                      {.instrumentID = open_gpib(7), .celsius = 37.25}};
    for (const MeterUnderTest& meter : meters) set_temperature(meter);
    EXPECT_EQ(wrong_answers(meters, 10000), 0);
}

using SerialThreads = SerialSimSession;

// One line, two meters: the block protocol's exchanges must not interleave.
// The line at 9600 baud carries about a hundred queries a second.
TEST_F(SerialThreads, TwoThreadsEachGetTheirOwnMetersAnswersOnOneLine) {
    start_line({{.group = 1, .user = 2}, {.group = 3, .user = 4}});
    const MeterUnderTest meters[2] = {
        {.instrumentID = open_serial({.group = 1, .user = 2}, 0), .celsius = 21.5},
        {.instrumentID = open_serial({.group = 3, .user = 4}, 0), .celsius = 37.25}};
    for (const MeterUnderTest& meter : meters) set_temperature(meter);
    EXPECT_EQ(wrong_answers(meters, 300), 0);
}

}  // namespace
}  // namespace tovrin::e2e
