// A status can read several ways: -101 is the serial port's "could not be
// opened" or the meter's SCPI "Invalid character"; 6 the NI-488.2 iberr
// EABO of a measurement wait or an entry of the meter's error queue. The
// driver's text lists each reading after "; or ". Where the tool knows the
// step that failed, it keeps only the readings that can apply there.
#pragma once

#include <string>

namespace tovrin::cli {

struct StatusContext {
    bool opening = false;           // an open: no meter's queue behind it yet
    bool serial = false;            // over RS-232
    bool measurement_wait = false;  // the result of tovrin_meas_read's wait
    bool known = true;              // false: nothing known, every reading stays
};

// The context of an open (over RS-232 or not), and of nothing known.
StatusContext opening_context(bool serial);
StatusContext unknown_context();

// The driver's text ("-101 COM_ERR_OPEN: reading; or reading") with the
// readings that cannot apply left out; all of them when none would stay.
std::string applicable_readings(const std::string& message, const StatusContext& context);

}  // namespace tovrin::cli
