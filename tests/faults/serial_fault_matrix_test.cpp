// The fault matrix over RS-232: the real driver on its POSIX port backend
// against the simulated meter's serial front on a pty, with the line's
// faults (sim::SerialFault), a hang-up, a missing device and the meter's
// device error hitting each family of calls. The rows are in
// serial_fault_rows.cpp.
#include <dirent.h>

#include <chrono>
#include <string>
#include <thread>

#include "e2e/serial_sim_session.h"
#include "faults/fault_matrix.h"
#include "faults/serial_fault_rows.h"
#include "meter/meter.h"

namespace tovrin::faults {
namespace {

using e2e::kSerialIdentity;

constexpr int kBaudRate = 9600;
constexpr int kComPort = 1;
constexpr double kResistance = 1.5;

// Descriptors open in this process now.
int open_descriptor_count() {
    int count = 0;
    if (DIR* folder = opendir("/proc/self/fd")) {
        while (readdir(folder) != nullptr) ++count;
        closedir(folder);
    }
    return count;
}

std::string row_name(const ::testing::TestParamInfo<SerialRow>& info) {
    return info.param.name;
}

class SerialFaultMatrix : public e2e::SerialSimSession,
                          public ::testing::WithParamInterface<SerialRow> {
protected:
    void SetUp() override {
        const SerialRow& row = GetParam();
        sim::PtyServerOptions options;
        options.meters = {kMeter};
        options.block_check = row.block_check == 1;
        // A measurement of 0.3 ms: over long before the wait's first poll.
        options.time_scale = row.family == Family::kMeasure ? 100.0 : 1.0;
        start_line(options);
        ASSERT_TRUE(server_.set_resistance(kMeter, kResistance));
        ASSERT_TRUE(server_.set_trickle_interval(row.trickle_interval));
    }

    FamilyResult open_meter() {
        char identity[tovrin_MAX_CMD] = {};
        FamilyResult result;
        result.code =
            tovrin_init_serial(kComPort, kBaudRate, kLineTimeout, GetParam().block_check,
                               kMeter.group, kMeter.user, identity, TOVRIN_RESET_ON, &id_);
        result.answer = identity;
        if (result.code == 0) opened_.push_back(id_);
        return result;
    }

    // Five records in the meter's memory, one a simulated second.
    void record_curve() {
        ASSERT_TRUE(server_.set_cooling_law(
            kMeter,
            {.hot_resistance_ohm = 0.0, .time_constant_s = 30.0, .sample_interval_s = 1.0}));
        ASSERT_EQ(tovrin_cool_state(id_, 1), 0);
        ASSERT_EQ(tovrin_cool_meas_init(id_, 1, 0.0), 0);
        ASSERT_EQ(tovrin_cool_meas_start(id_), 0);
        ASSERT_TRUE(server_.advance_clock(4.5));
        ASSERT_EQ(tovrin_cool_meas_stop(id_), 0);
        ASSERT_EQ(server_.cooling_record_count(kMeter), 5);
    }

    void wait_until_quiet() {
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!server_.quiet() && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(server_.quiet());
        // And what went last has arrived.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    // Hangs the line up under a query, which fails.
    void bring_line_down() {
        ASSERT_TRUE(server_.inject_fault(kMeter, sim::SerialFault::kHangUp, 1));
        EXPECT_EQ(query(id_, "*IDN?", TOVRIN_ERR_READ), "");
    }

    void arm(const SerialRow& row) {
        ASSERT_TRUE(server_.set_reply_pace(row.reply_pace));
        for (const FaultShot& shot : row.faults) {
            ASSERT_TRUE(server_.inject_fault(kMeter, shot.fault, shot.count, shot.skip));
        }
        switch (row.condition) {
            case Condition::kLineFaults:
                break;
            case Condition::kLineDown:
                bring_line_down();
                break;
            case Condition::kMissingDevice:
                ASSERT_EQ(tovrin_platform_serial_device(kComPort, "/nonexistent/ttyS0"), 0);
                break;
            case Condition::kDeviceError:
                ASSERT_TRUE(server_.with_meters(
                    kMeter, [](sim::Meter& meter) { meter.fail_next_measurements(0, 1); }));
                break;
        }
    }

    void disarm(const SerialRow& row) {
        ASSERT_TRUE(server_.set_reply_pace(0.0));
        for (const FaultShot& shot : row.faults) {
            ASSERT_TRUE(server_.inject_fault(kMeter, shot.fault, 0));
        }
        if (row.condition == Condition::kMissingDevice) map_line();
    }

    void map_line() {
        ASSERT_EQ(tovrin_platform_serial_device(kComPort, server_.device_path().c_str()), 0);
    }

    FamilyResult run(const SerialRow& row) {
        if (row.family == Family::kOpen) return open_meter();
        return run_family(row.family, id_, row.text);
    }

    static bool hangs_up(const SerialRow& row) {
        if (row.condition == Condition::kLineDown) return true;
        for (const FaultShot& shot : row.faults) {
            if (shot.fault == sim::SerialFault::kHangUp) return true;
        }
        return false;
    }

    int id_ = 0;
};

TEST_P(SerialFaultMatrix, ReturnsItsCodeInTimeAndTheNextCallsRecover) {
    const SerialRow& row = GetParam();
    if (skip_awaiting(row.awaiting)) GTEST_SKIP() << "awaiting: " << row.awaiting;
    int descriptors = open_descriptor_count();
    if (row.family != Family::kOpen) {
        ASSERT_EQ(open_meter().code, 0);
        if (row.family == Family::kCoolingReadOut) record_curve();
    }

    arm(row);
    std::size_t before = received(kMeter).size();
    auto start = std::chrono::steady_clock::now();
    FamilyResult result = run(row);
    double elapsed = seconds_since(start);
    disarm(row);

    EXPECT_EQ(result.code, row.expect.code);
    EXPECT_LE(elapsed, time_bound(row.expect, kLineTimeout).count());
    EXPECT_EQ(messages_from(received(kMeter), before), row.expect.received);
    if (row.expect.answer) {
        EXPECT_EQ(result.answer, *row.expect.answer);
    }
    if (row.expect.records == kAllRecords) {
        EXPECT_EQ(result.records, server_.cooling_record_count(kMeter));
    } else if (row.expect.records != kUnchecked) {
        EXPECT_EQ(result.records, row.expect.records);
    }

    // Recovery. A reply that was still trickling in when the call gave up
    // is waited out: its bytes on their way cannot be told from the next
    // exchange's reply.
    if (row.settle) wait_until_quiet();
    // After a hang-up the slot's port is gone: it is closed and
    // the meter opened again on the line's new pty, as after plugging a
    // cable in again.
    bool slot_left =
        row.family != Family::kClose && (row.family != Family::kOpen || result.code == 0);
    if (hangs_up(row)) {
        if (slot_left) {
            EXPECT_EQ(tovrin_close(id_), 0);
        }
        map_line();
        slot_left = false;
    }
    if (!slot_left) {
        ASSERT_EQ(open_meter().code, 0);
        // The open's *RST emptied the memory.
        if (row.family == Family::kCoolingReadOut) record_curve();
    }
    EXPECT_EQ(query(id_, "*IDN?"), kSerialIdentity);
    EXPECT_EQ(tovrin_system_error(id_), row.expect.residue);
    if (row.family == Family::kOpen || row.family == Family::kClose) {
        EXPECT_EQ(run(row).code, 0);
        if (row.family == Family::kClose) {
            ASSERT_EQ(open_meter().code, 0);
        }
    } else {
        FamilyResult again = run_family(row.family, id_);
        EXPECT_EQ(again.code, 0);
        if (row.family == Family::kMeasure) {
            EXPECT_DOUBLE_EQ(again.reading, kResistance);
        }
        if (row.family == Family::kCoolingReadOut) {
            EXPECT_EQ(again.records, server_.cooling_record_count(kMeter));
        }
    }
    EXPECT_EQ(query(id_, "*IDN?"), kSerialIdentity);
    // One port open, as before the row: nothing of a lost line is kept.
    EXPECT_EQ(open_descriptor_count(), descriptors + 1);
}

INSTANTIATE_TEST_SUITE_P(Serial, SerialFaultMatrix, ::testing::ValuesIn(serial_rows()), row_name);

}  // namespace
}  // namespace tovrin::faults
