// The fault matrix: each family of exported functions against each fault
// the simulated meter injects, over the bus where the fault exists. A row
// names the family and the fault and states what the call must do: its
// code, the bus time-outs it may wait through (a bound that proves it does
// not hang, never a measure of speed), what reached the meter meanwhile,
// and what is left in the meter's error queue once the next *IDN? has
// gone through. The bus tests (gpib_fault_matrix_test.cpp,
// serial_fault_matrix_test.cpp) inject the fault, run the row and then
// prove that the next calls recover.
#pragma once

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tovrin.h"

namespace tovrin::faults {

using Messages = std::vector<std::string>;

enum class Family {
    kOpen,            // tovrin_init_gpib / tovrin_init_serial, reset on
    kSend,            // tovrin_send_scpi "*CLS" (or the row's text)
    kReceive,         // tovrin_receive_scpi "*IDN?" (or the row's text)
    kConfigure,       // tovrin_config_meas_mode: single, 2 ohm range, high resolution
    kMeasure,         // tovrin_meas_start, then tovrin_meas_read
    kStatus,          // tovrin_system_error
    kComparator,      // tovrin_get_comp_data
    kCoolingSetUp,    // tovrin_cool_meas_init with memory clear, 0.5 s delay
    kCoolingReadOut,  // tovrin_cool_read_meas_max into kReadOutRoom records
    kDisplaySystem,   // tovrin_system_output pin3 1, pin21 0
    kClose,           // tovrin_close
    kLocal,           // tovrin_local_gpib
};

inline constexpr int kReadOutRoom = 100;

const char* family_name(Family family);

// What each family's call sends when nothing goes wrong, in order (the
// measurement's wait on its bus; the open with reset on).
Messages gpib_messages(Family family);
Messages serial_messages(Family family);

inline constexpr int kUnchecked = -1;

struct Expectation {
    int code = 0;
    // Bus time-outs the documented behaviour may wait through.
    int timeouts = 0;
    // What the meter received during the call, in order.
    Messages received;
    // tovrin_system_error once the recovering *IDN? has gone through.
    int residue = 0;
    // The receive's answer or the open's identity, when checked.
    std::optional<std::string> answer;
    // The read-out's numbers_ofValues: kUnchecked, kAllRecords (what the
    // meter holds) or a count.
    int records = kUnchecked;
    // Seconds the call may take besides its time-outs, for the volume it
    // reads (a bound, not a speed).
    double volume_seconds = 0.0;
};

inline constexpr int kAllRecords = -2;
// numbers_ofValues left as it was.
inline constexpr int kNotWritten = -3;

// The outputs of one family call.
struct FamilyResult {
    int code = 0;
    std::string answer;
    int records = kUnchecked;
    double reading = 0.0;
};

// Runs the family's call on instrumentID; text replaces the send or
// receive family's own text. Not for kOpen, which is the bus's.
FamilyResult run_family(Family family, int instrumentID, const char* text = nullptr);

// The generous bound on a row's call: twice the time-outs it may wait
// through, a second for a loaded machine, and its volume's allowance.
std::chrono::duration<double> time_bound(const Expectation& expect, double timeout_seconds);

// Six identifications in one answer, 173 characters and the line end:
// more than a caller's 150 bytes keep (148 characters over GPIB, 149 over
// RS-232).
inline constexpr const char* kLongQuery = "*IDN?;*IDN?;*IDN?;*IDN?;*IDN?;*IDN?";
// The first characters of its answer.
std::string long_answer_kept(std::size_t characters);

// Rows that wait for a mended behaviour are skipped, naming it, unless
// TOVRIN_FAULTS_RUN_AWAITING is set: then they run, to see which mends
// have landed.
bool skip_awaiting(const char* awaiting);

// Seconds since start.
double seconds_since(std::chrono::steady_clock::time_point start);

// The messages from index first on.
Messages messages_from(const Messages& all, std::size_t first);

}  // namespace tovrin::faults
