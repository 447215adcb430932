// The fault matrix over GPIB: the real driver through its dlopen path
// against the simulated meter's GPIB front, with each TOVRIN_SIM_FAULT_
// (and a missing library) hitting each family of calls it can reach. The
// rows are in gpib_fault_rows.cpp.
#include <chrono>
#include <string>

#include "e2e/sim_session.h"
#include "faults/fault_matrix.h"
#include "faults/gpib_fault_rows.h"

namespace tovrin::faults {
namespace {

using e2e::kSimulatedIdentity;

constexpr double kResistance = 1.5;

std::string row_name(const ::testing::TestParamInfo<GpibRow>& info) {
    return info.param.name;
}

class GpibFaultMatrix : public e2e::SimSession, public ::testing::WithParamInterface<GpibRow> {
protected:
    void SetUp() override {
        e2e::SimSession::SetUp();
        ASSERT_EQ(tovrin_sim_set_resistance(kGpibAddress, kResistance), 0);
        // A measurement of 0.3 ms: over long before the wait's first pass.
        if (GetParam().family == Family::kMeasure) {
            ASSERT_EQ(tovrin_sim_set_time_scale(100.0), 0);
        }
    }

    FamilyResult open_meter() {
        char identity[tovrin_MAX_CMD] = {};
        FamilyResult result;
        result.code =
            tovrin_init_gpib(kGpibAddress, kGpibTimeoutCode, TOVRIN_RESET_ON, identity, &id_);
        result.answer = identity;
        if (result.code == 0) gpib_opened_.push_back(id_);
        return result;
    }

    // Five records in the meter's memory, one a simulated second.
    void record_curve() {
        ASSERT_EQ(tovrin_sim_set_cooling_law(kGpibAddress, 0.0, 30.0, 1.0), 0);
        ASSERT_EQ(tovrin_cool_state(id_, 1), 0);
        ASSERT_EQ(tovrin_cool_meas_init(id_, 1, 0.0), 0);
        ASSERT_EQ(tovrin_cool_meas_start(id_), 0);
        ASSERT_EQ(tovrin_sim_advance_clock(4.5), 0);
        ASSERT_EQ(tovrin_cool_meas_stop(id_), 0);
        ASSERT_EQ(tovrin_sim_cooling_record_count(kGpibAddress), 5);
    }

    void arm(const GpibRow& row) {
        if (row.fault == kMissingLibrary) {
            ASSERT_EQ(tovrin_platform_gpib_library("/nonexistent/libgpib.so.0"), 0);
        } else if (row.fault != 0) {
            // Every meter: OPEN_FAIL hits the address the driver opens with, 0.
            ASSERT_EQ(tovrin_sim_inject_fault_after(TOVRIN_SIM_ALL_METERS, row.fault, row.skip, 1),
                      0);
        }
    }

    void disarm(const GpibRow& row) {
        if (row.fault == kMissingLibrary) {
            ASSERT_EQ(tovrin_platform_gpib_library(TOVRIN_SIM_GPIB_LIBRARY), 0);
        } else if (row.fault != 0) {
            ASSERT_EQ(tovrin_sim_inject_fault(TOVRIN_SIM_ALL_METERS, row.fault, 0), 0);
        }
    }

    FamilyResult run(const GpibRow& row) {
        if (row.family == Family::kOpen) return open_meter();
        return run_family(row.family, id_, row.text);
    }

    int id_ = 0;
};

TEST_P(GpibFaultMatrix, ReturnsItsCodeInTimeAndTheNextCallsRecover) {
    const GpibRow& row = GetParam();
    if (skip_awaiting(row.awaiting)) GTEST_SKIP() << "awaiting: " << row.awaiting;
    if (row.family != Family::kOpen) {
        ASSERT_EQ(open_meter().code, 0);
        if (row.family == Family::kCoolingReadOut) record_curve();
    }
    std::size_t before = received(kGpibAddress).size();

    arm(row);
    auto start = std::chrono::steady_clock::now();
    FamilyResult result = run(row);
    double elapsed = seconds_since(start);
    disarm(row);

    EXPECT_EQ(result.code, row.expect.code);
    EXPECT_LE(elapsed, time_bound(row.expect, kGpibTimeoutSeconds).count());
    EXPECT_EQ(messages_from(received(kGpibAddress), before), row.expect.received);
    if (row.expect.answer) {
        EXPECT_EQ(result.answer, *row.expect.answer);
    }
    if (row.expect.records != kUnchecked) {
        EXPECT_EQ(result.records, row.expect.records);
    }

    // Recovery: the slot (or a new one where the call left none) answers,
    // the meter's queue holds only what the row left, and the family's own
    // call goes through.
    bool slot_left =
        row.family != Family::kClose && (row.family != Family::kOpen || result.code == 0);
    if (!slot_left) {
        ASSERT_EQ(open_meter().code, 0);
    }
    EXPECT_EQ(query(id_, "*IDN?"), kSimulatedIdentity);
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
            EXPECT_EQ(again.records, tovrin_sim_cooling_record_count(kGpibAddress));
        }
    }
    EXPECT_EQ(tovrin_sim_open_descriptor_count(), 1);
    EXPECT_EQ(query(id_, "*IDN?"), kSimulatedIdentity);
}

INSTANTIATE_TEST_SUITE_P(Gpib, GpibFaultMatrix, ::testing::ValuesIn(gpib_rows()), row_name);

}  // namespace
}  // namespace tovrin::faults
