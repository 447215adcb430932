// The fault matrix over GPIB: the real driver through its dlopen path
// against the simulated meter's GPIB front, with each TOVRIN_SIM_FAULT_
// (and a missing library) hitting each family of calls it can reach.
//
// Faults a family cannot meet have no row: SILENT, READ_FAIL and
// EMPTY_READ need a query, the descriptor faults (OPEN, PAD, CLEAR, EOS)
// hit only the open, LOCAL_FAIL only tovrin_local_gpib, WAIT_FAIL,
// POLL_FAIL and DEVICE_ERROR only the measurement's wait. Close touches
// no bus call a fault can hit: its rows show that it never waits or
// writes under one.
#include <chrono>
#include <string>

#include "e2e/sim_session.h"
#include "faults/fault_matrix.h"

namespace tovrin::faults {
namespace {

using e2e::kSimulatedIdentity;

constexpr int kAddress = 5;
constexpr int kT100ms = 9;
constexpr double kTimeoutSeconds = 0.1;
constexpr double kResistance = 1.5;
// What reading 100,000 records byte by byte may take on a loaded machine.
constexpr double kRecordBoundSeconds = 60.0;
// iberr values (NI-488.2) that the measurement's wait passes on.
constexpr int kEabo = 6;
constexpr int kEsrq = 16;
// Conditions that are no TOVRIN_SIM_FAULT_: the loader finds no library.
constexpr int kMissingLibrary = 100;

// Six identifications in one answer: 173 characters, more than the 148
// that fit a caller's 150 bytes with the line end.
constexpr const char* kLongQuery = "*IDN?;*IDN?;*IDN?;*IDN?;*IDN?;*IDN?";

const std::string kLongAnswerKept = [] {
    std::string all = kSimulatedIdentity;
    for (int i = 1; i < 6; ++i) all += std::string(";") + kSimulatedIdentity;
    return all.substr(0, tovrin_MAX_CMD - 2);
}();

struct GpibRow {
    const char* name;
    Family family;
    int fault;  // TOVRIN_SIM_FAULT_... or kMissingLibrary
    int skip = 0;
    const char* text = nullptr;  // the send or receive family's text
    Expectation expect;
    // The wait ended with the meter's request standing: the next
    // tovrin_meas_read picks the measurement's reading up.
    bool resumes = false;
    // The mended behaviour the row waits for, or nullptr.
    const char* awaiting = nullptr;
};

Messages open_up_to(std::size_t count) {
    Messages all = gpib_messages(Family::kOpen);
    all.resize(count);
    return all;
}

Messages first_of(Family family, std::size_t count) {
    Messages all = gpib_messages(family);
    all.resize(count);
    return all;
}

const GpibRow kRows[] = {
    // Open, reset on: ibclr, *RST, *CLS, *IDN?, ibeos, the three enables.
    {.name = "OpenSilent",
     .family = Family::kOpen,
     .fault = TOVRIN_SIM_FAULT_SILENT,
     .expect = {.code = TOVRIN_ERR_READ, .timeouts = 1, .received = open_up_to(3)}},
    {.name = "OpenWriteFail",
     .family = Family::kOpen,
     .fault = TOVRIN_SIM_FAULT_WRITE_FAIL,
     .expect = {.code = TOVRIN_ERR_WRITE}},
    {.name = "OpenWriteFailOnTheLastEnable",
     .family = Family::kOpen,
     .fault = TOVRIN_SIM_FAULT_WRITE_FAIL,
     .skip = 5,
     .expect = {.code = TOVRIN_ERR_WRITE, .received = open_up_to(5)}},
    {.name = "OpenReadFail",
     .family = Family::kOpen,
     .fault = TOVRIN_SIM_FAULT_READ_FAIL,
     .expect = {.code = TOVRIN_ERR_READ, .received = open_up_to(3)}},
    // Success with an empty identity: the answer is left, and the first
    // enable interrupts it.
    {.name = "OpenEmptyRead",
     .family = Family::kOpen,
     .fault = TOVRIN_SIM_FAULT_EMPTY_READ,
     .expect = {.code = 0, .received = open_up_to(6), .residue = -410, .answer = ""}},
    {.name = "OpenNoDescriptor",
     .family = Family::kOpen,
     .fault = TOVRIN_SIM_FAULT_OPEN_FAIL,
     .expect = {.code = TOVRIN_ERR_OPEN}},
    {.name = "OpenAddressFail",
     .family = Family::kOpen,
     .fault = TOVRIN_SIM_FAULT_PAD_FAIL,
     .expect = {.code = TOVRIN_ERR_ADDRESS}},
    {.name = "OpenClearFail",
     .family = Family::kOpen,
     .fault = TOVRIN_SIM_FAULT_CLEAR_FAIL,
     .expect = {.code = TOVRIN_ERR_DEVICE_CLEAR}},
    {.name = "OpenEosFail",
     .family = Family::kOpen,
     .fault = TOVRIN_SIM_FAULT_EOS_FAIL,
     .expect = {.code = TOVRIN_ERR_EOS, .received = open_up_to(3)}},
    {.name = "OpenMissingLibrary",
     .family = Family::kOpen,
     .fault = kMissingLibrary,
     .expect = {.code = TOVRIN_ERR_OPEN}},

    {.name = "SendWriteFail",
     .family = Family::kSend,
     .fault = TOVRIN_SIM_FAULT_WRITE_FAIL,
     .expect = {.code = TOVRIN_ERR_WRITE}},

    {.name = "ReceiveSilent",
     .family = Family::kReceive,
     .fault = TOVRIN_SIM_FAULT_SILENT,
     .expect = {.code = TOVRIN_ERR_READ,
                .timeouts = 1,
                .received = {"*IDN?\n"},
                .answer = ""}},
    {.name = "ReceiveWriteFail",
     .family = Family::kReceive,
     .fault = TOVRIN_SIM_FAULT_WRITE_FAIL,
     .expect = {.code = TOVRIN_ERR_WRITE}},
    // The answer stays in the meter: the next message interrupts it.
    {.name = "ReceiveReadFail",
     .family = Family::kReceive,
     .fault = TOVRIN_SIM_FAULT_READ_FAIL,
     .expect = {.code = TOVRIN_ERR_READ, .received = {"*IDN?\n"}, .residue = -410, .answer = ""}},
    {.name = "ReceiveEmptyRead",
     .family = Family::kReceive,
     .fault = TOVRIN_SIM_FAULT_EMPTY_READ,
     .expect = {.code = 0, .received = {"*IDN?\n"}, .residue = -410, .answer = ""}},
    // What fits is kept, the rest read and dropped: nothing is left for the
    // next message to interrupt.
    {.name = "ReceiveAnswerTooLong",
     .family = Family::kReceive,
     .fault = 0,
     .text = kLongQuery,
     .expect = {.code = TOVRIN_ERR_ANSWER_TOO_LONG,
                .received = {std::string(kLongQuery) + "\n"},
                .answer = kLongAnswerKept.c_str()},
     .awaiting = "an answer longer than the buffer ends in 241 and is drained"},

    {.name = "ConfigureWriteFail",
     .family = Family::kConfigure,
     .fault = TOVRIN_SIM_FAULT_WRITE_FAIL,
     .expect = {.code = TOVRIN_ERR_WRITE}},
    // The commands before the failure are in effect, none after it is sent.
    {.name = "ConfigureWriteFailOnTheRange",
     .family = Family::kConfigure,
     .fault = TOVRIN_SIM_FAULT_WRITE_FAIL,
     .skip = 1,
     .expect = {.code = TOVRIN_ERR_WRITE, .received = first_of(Family::kConfigure, 1)}},

    {.name = "MeasureWriteFail",
     .family = Family::kMeasure,
     .fault = TOVRIN_SIM_FAULT_WRITE_FAIL,
     .expect = {.code = TOVRIN_ERR_WRITE}},
    {.name = "MeasureSilent",
     .family = Family::kMeasure,
     .fault = TOVRIN_SIM_FAULT_SILENT,
     .expect = {.code = TOVRIN_ERR_READ,
                .timeouts = 1,
                .received = first_of(Family::kMeasure, 2)}},
    {.name = "MeasureReadFail",
     .family = Family::kMeasure,
     .fault = TOVRIN_SIM_FAULT_READ_FAIL,
     .expect = {.code = TOVRIN_ERR_READ,
                .received = first_of(Family::kMeasure, 2),
                .residue = -410}},
    // The event answer is lost in the empty read, and with it the end of
    // conversion: the next pass finds no request and no measurement.
    {.name = "MeasureEmptyRead",
     .family = Family::kMeasure,
     .fault = TOVRIN_SIM_FAULT_EMPTY_READ,
     .expect = {.code = TOVRIN_ERR_NOT_MEASURING,
                .timeouts = 1,
                .received = first_of(Family::kMeasure, 2),
                .residue = -410}},
    {.name = "MeasureDeviceError",
     .family = Family::kMeasure,
     .fault = TOVRIN_SIM_FAULT_DEVICE_ERROR,
     .expect = {.code = TOVRIN_ERR_DEVICE_BASE + 22,
                .received = {":INIT\n", "*ESR?\n", ":ABORT\n", "SYST:ERR?\n", "SYST:ERR?\n"}}},
    {.name = "MeasureWaitFail",
     .family = Family::kMeasure,
     .fault = TOVRIN_SIM_FAULT_WAIT_FAIL,
     .expect = {.code = kEsrq, .received = {":INIT\n"}},
     .resumes = true},
    {.name = "MeasurePollFail",
     .family = Family::kMeasure,
     .fault = TOVRIN_SIM_FAULT_POLL_FAIL,
     .expect = {.code = kEabo, .received = {":INIT\n"}},
     .resumes = true},

    {.name = "StatusSilent",
     .family = Family::kStatus,
     .fault = TOVRIN_SIM_FAULT_SILENT,
     .expect = {.code = TOVRIN_ERR_READ, .timeouts = 1, .received = {"SYST:ERR?\n"}}},
    {.name = "StatusWriteFail",
     .family = Family::kStatus,
     .fault = TOVRIN_SIM_FAULT_WRITE_FAIL,
     .expect = {.code = TOVRIN_ERR_WRITE}},
    {.name = "StatusReadFail",
     .family = Family::kStatus,
     .fault = TOVRIN_SIM_FAULT_READ_FAIL,
     .expect = {.code = TOVRIN_ERR_READ, .received = {"SYST:ERR?\n"}, .residue = -410}},
    // An empty answer ends the drain as an empty queue would.
    {.name = "StatusEmptyRead",
     .family = Family::kStatus,
     .fault = TOVRIN_SIM_FAULT_EMPTY_READ,
     .expect = {.code = 0, .received = {"SYST:ERR?\n"}, .residue = -410}},

    {.name = "ComparatorSilent",
     .family = Family::kComparator,
     .fault = TOVRIN_SIM_FAULT_SILENT,
     .expect = {.code = TOVRIN_ERR_READ, .timeouts = 1, .received = {":SORT:COMP:DATA?\n"}}},
    {.name = "ComparatorWriteFail",
     .family = Family::kComparator,
     .fault = TOVRIN_SIM_FAULT_WRITE_FAIL,
     .expect = {.code = TOVRIN_ERR_WRITE}},
    {.name = "ComparatorReadFail",
     .family = Family::kComparator,
     .fault = TOVRIN_SIM_FAULT_READ_FAIL,
     .expect = {.code = TOVRIN_ERR_READ, .received = {":SORT:COMP:DATA?\n"}, .residue = -410}},
    {.name = "ComparatorEmptyRead",
     .family = Family::kComparator,
     .fault = TOVRIN_SIM_FAULT_EMPTY_READ,
     .expect = {.code = 0, .received = {":SORT:COMP:DATA?\n"}, .residue = -410}},

    {.name = "CoolingSetUpWriteFail",
     .family = Family::kCoolingSetUp,
     .fault = TOVRIN_SIM_FAULT_WRITE_FAIL,
     .expect = {.code = TOVRIN_ERR_WRITE}},
    {.name = "CoolingSetUpWriteFailOnTheDelay",
     .family = Family::kCoolingSetUp,
     .fault = TOVRIN_SIM_FAULT_WRITE_FAIL,
     .skip = 1,
     .expect = {.code = TOVRIN_ERR_WRITE, .received = first_of(Family::kCoolingSetUp, 1)}},

    {.name = "CoolingReadOutSilent",
     .family = Family::kCoolingReadOut,
     .fault = TOVRIN_SIM_FAULT_SILENT,
     .expect = {.code = TOVRIN_ERR_NO_RECORDS,
                .timeouts = 1,
                .received = {"CCUR:DATA?\n"},
                .records = kNotWritten}},
    {.name = "CoolingReadOutWriteFail",
     .family = Family::kCoolingReadOut,
     .fault = TOVRIN_SIM_FAULT_WRITE_FAIL,
     .expect = {.code = TOVRIN_ERR_WRITE, .records = kNotWritten}},
    {.name = "CoolingReadOutReadFailAtOnce",
     .family = Family::kCoolingReadOut,
     .fault = TOVRIN_SIM_FAULT_READ_FAIL,
     .expect = {.code = TOVRIN_ERR_NO_RECORDS,
                .received = {"CCUR:DATA?\n"},
                .residue = -410,
                .records = kNotWritten}},
    // In the second record: the first was stored, the count is not written.
    {.name = "CoolingReadOutReadFailAfterARecord",
     .family = Family::kCoolingReadOut,
     .fault = TOVRIN_SIM_FAULT_READ_FAIL,
     .skip = 30,
     .expect = {.code = TOVRIN_ERR_READ,
                .received = {"CCUR:DATA?\n"},
                .residue = -410,
                .records = kNotWritten}},
    {.name = "CoolingReadOutEmptyRead",
     .family = Family::kCoolingReadOut,
     .fault = TOVRIN_SIM_FAULT_EMPTY_READ,
     .expect = {.code = TOVRIN_ERR_NO_RECORDS,
                .received = {"CCUR:DATA?\n"},
                .residue = -410,
                .records = kNotWritten}},

    // Only the read-out's own bound ends a list that never does; what is
    // left of it goes with the next message.
    {.name = "CoolingReadOutEndlessRecords",
     .family = Family::kCoolingReadOut,
     .fault = TOVRIN_SIM_FAULT_ENDLESS_RECORDS,
     .expect = {.code = TOVRIN_ERR_RECORD_LIMIT,
                .received = {"CCUR:DATA?\n"},
                .volume_seconds = kRecordBoundSeconds},
     .awaiting = "the read-out's bound of 100,000 records (244)"},

    {.name = "DisplaySystemWriteFail",
     .family = Family::kDisplaySystem,
     .fault = TOVRIN_SIM_FAULT_WRITE_FAIL,
     .expect = {.code = TOVRIN_ERR_WRITE}},
    {.name = "DisplaySystemWriteFailOnTheSecondPin",
     .family = Family::kDisplaySystem,
     .fault = TOVRIN_SIM_FAULT_WRITE_FAIL,
     .skip = 1,
     .expect = {.code = TOVRIN_ERR_WRITE, .received = first_of(Family::kDisplaySystem, 1)}},

    {.name = "CloseUnderSilence",
     .family = Family::kClose,
     .fault = TOVRIN_SIM_FAULT_SILENT,
     .expect = {.code = 0}},
    {.name = "CloseUnderWriteFail",
     .family = Family::kClose,
     .fault = TOVRIN_SIM_FAULT_WRITE_FAIL,
     .expect = {.code = 0}},
    {.name = "CloseUnderReadFail",
     .family = Family::kClose,
     .fault = TOVRIN_SIM_FAULT_READ_FAIL,
     .expect = {.code = 0}},

    {.name = "LocalFail",
     .family = Family::kLocal,
     .fault = TOVRIN_SIM_FAULT_LOCAL_FAIL,
     .expect = {.code = TOVRIN_ERR_LOCAL}},
};

void PrintTo(const GpibRow& row, std::ostream* out) {
    *out << row.name;
}

std::string row_name(const ::testing::TestParamInfo<GpibRow>& info) {
    return info.param.name;
}

class GpibFaultMatrix : public e2e::SimSession, public ::testing::WithParamInterface<GpibRow> {
protected:
    void SetUp() override {
        e2e::SimSession::SetUp();
        ASSERT_EQ(tovrin_sim_set_resistance(kAddress, kResistance), 0);
        // A measurement of 0.3 ms: over long before the wait's first pass.
        if (GetParam().family == Family::kMeasure) {
            ASSERT_EQ(tovrin_sim_set_time_scale(100.0), 0);
        }
    }

    FamilyResult open_meter() {
        char identity[tovrin_MAX_CMD] = {};
        FamilyResult result;
        result.code = tovrin_init_gpib(kAddress, kT100ms, TOVRIN_RESET_ON, identity, &id_);
        result.answer = identity;
        if (result.code == 0) gpib_opened_.push_back(id_);
        return result;
    }

    // Five records in the meter's memory, one a simulated second.
    void record_curve() {
        ASSERT_EQ(tovrin_sim_set_cooling_law(kAddress, 0.0, 30.0, 1.0), 0);
        ASSERT_EQ(tovrin_cool_state(id_, 1), 0);
        ASSERT_EQ(tovrin_cool_meas_init(id_, 1, 0.0), 0);
        ASSERT_EQ(tovrin_cool_meas_start(id_), 0);
        ASSERT_EQ(tovrin_sim_advance_clock(4.5), 0);
        ASSERT_EQ(tovrin_cool_meas_stop(id_), 0);
        ASSERT_EQ(tovrin_sim_cooling_record_count(kAddress), 5);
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
    std::size_t before = received(kAddress).size();

    arm(row);
    auto start = std::chrono::steady_clock::now();
    FamilyResult result = run(row);
    double elapsed = seconds_since(start);
    disarm(row);

    EXPECT_EQ(result.code, row.expect.code);
    EXPECT_LE(elapsed, time_bound(row.expect, kTimeoutSeconds).count());
    EXPECT_EQ(messages_from(received(kAddress), before), row.expect.received);
    if (row.expect.answer != nullptr) {
        EXPECT_EQ(result.answer, row.expect.answer);
    }
    if (row.expect.records != kUnchecked) {
        EXPECT_EQ(result.records, row.expect.records);
    }

    // Recovery: the slot (or a new one where the call left none) answers,
    // the meter's queue holds only what the row left, and the family's own
    // call goes through.
    bool slot_left = row.family != Family::kClose &&
                     (row.family != Family::kOpen || result.code == 0);
    if (!slot_left) {
        ASSERT_EQ(open_meter().code, 0);
    }
    if (row.resumes) {
        double value = 0.0;
        char unit[tovrin_MAX_CMD] = {};
        EXPECT_EQ(tovrin_meas_read(id_, &value, unit), 0);
        EXPECT_DOUBLE_EQ(value, kResistance);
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
            EXPECT_EQ(again.records, tovrin_sim_cooling_record_count(kAddress));
        }
    }
    EXPECT_EQ(tovrin_sim_open_descriptor_count(), 1);
    EXPECT_EQ(query(id_, "*IDN?"), kSimulatedIdentity);
}

INSTANTIATE_TEST_SUITE_P(Gpib, GpibFaultMatrix, ::testing::ValuesIn(kRows), row_name);

}  // namespace
}  // namespace tovrin::faults
