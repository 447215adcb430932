// A measurement wait from one thread while other threads call the driver, in
// real time against the simulated meters: the wait sleeps without the
// process lock, so another thread's query to another meter goes on through
// it; another thread's tovrin_meas_stop ends it; another thread's open of
// the other bus does not redirect it; and the instrument it waits on cannot
// be closed or read twice meanwhile.
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "e2e/measurement_length.h"
#include "e2e/serial_sim_session.h"
#include "e2e/sim_session.h"

namespace tovrin::e2e {
namespace {

using Messages = std::vector<std::string>;

constexpr int kT1s = 11;
// Long enough that the other thread certainly runs inside the wait.
constexpr auto kWaitEntered = std::chrono::milliseconds(300);

// A single measurement of about seconds at 50 Hz, unipolar current (one
// conversion of one line period per reading).
void configure_measurement(int id, double seconds) {
    configure_measurement_of(id, static_cast<int>(seconds / 0.02), TOVRIN_CURRENT_UNIPOLAR);
}

// tovrin_meas_read of a started measurement on a thread of its own.
class BackgroundRead {
public:
    explicit BackgroundRead(int id)
        : thread_([this, id] {
              char unit[tovrin_MAX_CMD] = {};
              status_ = tovrin_meas_read(id, &value_, unit);
              done_ = true;
          }) {}
    ~BackgroundRead() {
        if (thread_.joinable()) thread_.join();
    }
    bool done() const { return done_; }
    int join() {
        thread_.join();
        return status_;
    }
    double value() const { return value_; }

private:
    std::atomic<bool> done_{false};
    int status_ = -1;
    double value_ = 0.0;
    std::thread thread_;
};

long count_of(const Messages& messages, const std::string& message) {
    return std::count(messages.begin(), messages.end(), message);
}

class GpibWaitThreads : public SimSession {};

TEST_F(GpibWaitThreads, AnotherMetersQueriesGoOnWhileAReadWaits) {
    ASSERT_EQ(tovrin_sim_set_resistance(5, 2.5e-3), 0);
    int waiting = open_gpib(5, TOVRIN_RESET_ON, kT1s);
    int other = open_gpib(7, TOVRIN_RESET_ON, kT1s);
    configure_measurement(waiting, 2.0);
    ASSERT_EQ(tovrin_meas_start(waiting), 0);
    BackgroundRead read(waiting);
    std::this_thread::sleep_for(kWaitEntered);
    for (int n = 0; n < 5; ++n) EXPECT_EQ(query(other, "*IDN?"), kSimulatedIdentity);
    // All five answered while the read still waited for its measurement.
    EXPECT_FALSE(read.done());
    EXPECT_EQ(read.join(), 0);
    EXPECT_NEAR(read.value(), 2.5e-3, 1e-9);
}

TEST_F(GpibWaitThreads, AStopFromAnotherThreadEndsTheWaitWithNothingFetched) {
    int id = open_gpib(5, TOVRIN_RESET_ON, kT1s);
    configure_measurement(id, 4.0);
    ASSERT_EQ(tovrin_meas_start(id), 0);
    const auto started = std::chrono::steady_clock::now();
    BackgroundRead read(id);
    std::this_thread::sleep_for(kWaitEntered);
    ASSERT_EQ(tovrin_meas_stop(id), 0);
    EXPECT_EQ(read.join(), TOVRIN_ERR_MEAS_STOPPED);
    // Well before the measurement would have ended: at the end of the pass
    // in progress (one bus time-out at most).
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(3500));
    const Messages all = received(5);
    EXPECT_EQ(count_of(all, ":ABORT\n"), 1);
    EXPECT_EQ(count_of(all, ":FETCH?\n"), 0);
    EXPECT_EQ(all.back(), ":ABORT\n");
    // The meter is idle: the next measurement runs as ever.
    configure_measurement(id, 0.2);
    ASSERT_EQ(tovrin_meas_start(id), 0);
    double value = 0.0;
    char unit[tovrin_MAX_CMD] = {};
    EXPECT_EQ(tovrin_meas_read(id, &value, unit), 0);
}

TEST_F(GpibWaitThreads, TheWaitedOnInstrumentCannotBeClosedOrReadTwiceMeanwhile) {
    int id = open_gpib(5, TOVRIN_RESET_ON, kT1s);
    configure_measurement(id, 1.0);
    ASSERT_EQ(tovrin_meas_start(id), 0);
    BackgroundRead read(id);
    std::this_thread::sleep_for(kWaitEntered);
    EXPECT_EQ(tovrin_close(id), TOVRIN_ERR_BUSY);
    double value = 0.0;
    char unit[tovrin_MAX_CMD] = "kept";
    EXPECT_EQ(tovrin_meas_read(id, &value, unit), TOVRIN_ERR_BUSY);
    EXPECT_STREQ(unit, "kept");
    EXPECT_EQ(read.join(), 0);
    EXPECT_EQ(count_of(received(5), ":FETCH?\n"), 1);
}

// fork() while another thread is inside a call: the child's own calls must
// not wait for ever for a lock whose holder it does not have. The fork waits
// for the call to end, and the child starts with the lock free.
TEST_F(GpibWaitThreads, AChildForkedDuringAnotherThreadsCallCanCallTheDriver) {
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer ends a child forked from a threaded process with its
    // own status (it counts the parent's threads as leaked).
    GTEST_SKIP() << "a fork under ThreadSanitizer";
#endif
    int id = open_gpib(5, TOVRIN_RESET_OFF, kT1s);
    ASSERT_EQ(tovrin_sim_inject_fault(5, TOVRIN_SIM_FAULT_SILENT, 1), 0);
    std::thread query_in_progress([id] {
        char answer[tovrin_MAX_CMD] = {};
        tovrin_receive_scpi(id, "*IDN?", answer);  // times out after 1 s, holding the lock
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const pid_t child = fork();
    if (child == 0) {
        char message[tovrin_MAX_CMD] = {};
        _exit(tovrin_error_message(TOVRIN_ERR_READ, message) == 0 ? 0 : 1);
    }
    query_in_progress.join();
    ASSERT_GT(child, 0);
    int status = -1;
    pid_t ended = 0;
    for (int tries = 0; tries < 150 && ended == 0; ++tries) {
        ended = waitpid(child, &status, WNOHANG);
        if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the child's call hung";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A GPIB meter and a serial meter in one program: both fixtures' set-up.
class MixedWaitThreads : public SerialSimSession {
protected:
    void SetUp() override {
        tovrin_sim_reset();
        ASSERT_EQ(tovrin_platform_gpib_library(TOVRIN_SIM_GPIB_LIBRARY), 0);
    }
    void TearDown() override {
        ASSERT_EQ(tovrin_thread_interface(tovrin_GPIB), 0);
        for (int id : gpib_opened_) tovrin_close(id);
        ASSERT_EQ(tovrin_thread_interface(-1), 0);
        SerialSimSession::TearDown();
        tovrin_platform_gpib_library(nullptr);
    }
    int open_gpib(int address) {
        char identity[tovrin_MAX_CMD] = {};
        int id = 0;
        EXPECT_EQ(tovrin_init_gpib(address, kT1s, TOVRIN_RESET_ON, identity, &id), 0);
        gpib_opened_.push_back(id);
        return id;
    }
    std::vector<int> gpib_opened_;
};

// The wait's bus is fixed when it starts: a serial open of another thread
// (which makes RS-232 the process's bus) does not send its queries to the
// serial meter of the same number.
TEST_F(MixedWaitThreads, AnOpenOfTheOtherBusDuringTheWaitDoesNotRedirectIt) {
    ASSERT_EQ(tovrin_sim_set_resistance(5, 2.5e-3), 0);
    int id = open_gpib(5);
    configure_measurement(id, 1.5);
    ASSERT_EQ(tovrin_meas_start(id), 0);
    BackgroundRead read(id);
    std::this_thread::sleep_for(kWaitEntered);
    start_line({{.group = 1, .user = 2}});
    EXPECT_EQ(open_serial({.group = 1, .user = 2}, 0), id);  // the same number, on RS-232
    EXPECT_EQ(read.join(), 0);
    EXPECT_NEAR(read.value(), 2.5e-3, 1e-9);
    const Messages serial = received({.group = 1, .user = 2});
    EXPECT_EQ(serial, (Messages{"*IDN?\n"}));
}

// Two threads, each on its own bus with tovrin_thread_interface: a GPIB
// meter and a serial meter under the same instrumentID, with different
// temperatures, queried at once; every answer is the thread's own.
TEST_F(MixedWaitThreads, EachThreadOnItsOwnBusGetsItsOwnMetersAnswers) {
    ASSERT_EQ(tovrin_thread_interface(tovrin_GPIB), 0);
    int gpib = open_gpib(5);
    ASSERT_EQ(tovrin_send_scpi(gpib, ":SENS:CORR:TCOM:MAN 21.5"), 0);
    start_line({{.group = 1, .user = 2}});
    ASSERT_EQ(tovrin_thread_interface(tovrin_SERIAL), 0);
    int serial = open_serial({.group = 1, .user = 2}, 0);
    ASSERT_EQ(serial, gpib);
    ASSERT_EQ(tovrin_send_scpi(serial, ":SENS:CORR:TCOM:MAN 37.25"), 0);
    ASSERT_EQ(tovrin_thread_interface(-1), 0);

    std::atomic<int> wrong{0};
    std::atomic<bool> querying{true};
    auto run = [&](int bus, double celsius, int queries) {
        ASSERT_EQ(tovrin_thread_interface(bus), 0);
        for (int n = 0; n < queries; ++n) {
            double got = -999.0;
            if (tovrin_get_temp(1, &got) != 0 || got != celsius) ++wrong;
        }
    };
    // A third thread's opens (failing their checks) switch the process's bus
    // back and forth; the two threads' own choices stand.
    std::thread opens([&] {
        int ignored = 0;
        while (querying) {
            tovrin_init_gpib(31, kT1s, 0, nullptr, &ignored);
            tovrin_init_serial(0, 9600, 1.0, 0, 0, 0, nullptr, 0, &ignored);
        }
    });
    std::thread on_gpib(run, tovrin_GPIB, 21.5, 2000);
    std::thread on_serial(run, tovrin_SERIAL, 37.25, 200);
    on_gpib.join();
    on_serial.join();
    querying = false;
    opens.join();
    EXPECT_EQ(wrong.load(), 0);
}

class SerialWaitThreads : public SerialSimSession {};

TEST_F(SerialWaitThreads, AStopFromAnotherThreadEndsThePollingAtOnce) {
    start_line({{.group = 1, .user = 2}});
    int id = open_serial({.group = 1, .user = 2}, 0, TOVRIN_RESET_ON);
    configure_measurement(id, 4.0);
    ASSERT_EQ(tovrin_meas_start(id), 0);
    const auto started = std::chrono::steady_clock::now();
    BackgroundRead read(id);
    std::this_thread::sleep_for(kWaitEntered);
    ASSERT_EQ(tovrin_meas_stop(id), 0);
    EXPECT_EQ(read.join(), TOVRIN_ERR_MEAS_STOPPED);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(3500));
    const Messages all = received({.group = 1, .user = 2});
    EXPECT_EQ(count_of(all, ":ABORT\n"), 1);
    EXPECT_EQ(count_of(all, ":FETCH?\n"), 0);
}

// Two meters on one line: the polls of one thread's wait and the queries of
// another interleave by whole exchanges.
TEST_F(SerialWaitThreads, AnotherMetersQueriesOnTheSameLineGoOnWhileAReadPolls) {
    start_line({{.group = 1, .user = 2}, {.group = 3, .user = 4}});
    int waiting = open_serial({.group = 1, .user = 2}, 0, TOVRIN_RESET_ON);
    int other = open_serial({.group = 3, .user = 4}, 0);
    configure_measurement(waiting, 2.0);
    ASSERT_EQ(tovrin_meas_start(waiting), 0);
    BackgroundRead read(waiting);
    std::this_thread::sleep_for(kWaitEntered);
    for (int n = 0; n < 5; ++n) EXPECT_EQ(query(other, "*IDN?"), kSerialIdentity);
    EXPECT_FALSE(read.done());
    EXPECT_EQ(read.join(), 0);
}

}  // namespace
}  // namespace tovrin::e2e
