// The rows of the GPIB fault matrix (gpib_fault_matrix_test.cpp).
//
// Faults a family cannot meet have no row: SILENT, READ_FAIL and
// EMPTY_READ need a query, the descriptor faults (OPEN, PAD, CLEAR, EOS)
// hit only the open, LOCAL_FAIL only tovrin_local_gpib, WAIT_FAIL,
// POLL_FAIL and DEVICE_ERROR only the measurement's wait,
// ENDLESS_RECORDS only the cooling read-out. Close touches no bus call a
// fault can hit: its rows show that it never waits or writes under one.
#pragma once

#include <ostream>
#include <vector>

#include "faults/fault_matrix.h"
#include "tovrin_sim.h"

namespace tovrin::faults {

inline constexpr int kGpibAddress = 5;
// T100ms, the time-out of every row's open; what a row may wait is
// counted in it.
inline constexpr int kGpibTimeoutCode = 9;
inline constexpr double kGpibTimeoutSeconds = 0.1;
// A condition that is no TOVRIN_SIM_FAULT_: the loader finds no library.
inline constexpr int kMissingLibrary = 100;

struct GpibRow {
    const char* name;
    Family family;
    int fault;  // TOVRIN_SIM_FAULT_... or kMissingLibrary
    int skip = 0;
    const char* text = nullptr;  // the send or receive family's text
    Expectation expect;
    // The mended behaviour the row waits for, or nullptr.
    const char* awaiting = nullptr;
};

inline void PrintTo(const GpibRow& row, std::ostream* out) {
    *out << row.name;
}

std::vector<GpibRow> gpib_rows();

}  // namespace tovrin::faults
