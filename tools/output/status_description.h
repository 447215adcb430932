// A driver status as a person reads it, in the tool's form of the driver's
// own message: "error 231 (ERR_READ): reading from the instrument failed
// (time-out included)", "error -2: argument check 2 of the call failed ...".
#pragma once

#include <string>

namespace tovrin::cli {

std::string describe_status(int status);

// 310..360: 300 + the meter's device-dependent error 10..60.
inline constexpr int kFirstDeviceStatus = 310;
inline constexpr int kLastDeviceStatus = 360;

// Whether status is one of the meter's own error numbers (SCPI's -100 ..
// -999), as a call on an open instrument passes them on.
constexpr bool is_meter_error_number(int status) {
    return status >= -999 && status <= -100;
}

}  // namespace tovrin::cli
