// A driver status as a person reads it: "error 231 (ERR_READ): reading from
// the instrument failed (time-out included)". Codes that share one text in
// the driver's table (argument checks, device errors, the meter's own error
// numbers, NI-488.2 iberr values) are told apart here.
#pragma once

#include <string>

namespace tovrin::cli {

enum class StatusSource {
    Open,     // from tovrin_init_gpib / tovrin_init_serial: -101..-108 are the port's
    Command,  // from a call on an open instrument: -100 and below are the meter's
};

std::string describe_status(int status, StatusSource source = StatusSource::Command);

// 310..360: 300 + the meter's device-dependent error 10..60.
inline constexpr int kFirstDeviceStatus = 310;
inline constexpr int kLastDeviceStatus = 360;

// Whether status is one of the meter's own error numbers (SCPI's -100 ..
// -999), as a call on an open instrument passes them on.
constexpr bool is_meter_error_number(int status) {
    return status >= -999 && status <= -100;
}

}  // namespace tovrin::cli
