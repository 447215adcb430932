// Which device each COM port opens: the path tovrin_platform_serial_device
// mapped it to, or the system's default. Static storage only.
#pragma once

namespace tovrin::serial {

inline constexpr int kMaxSerialDevicePath = 1023;

// Maps port to path; nullptr or "" restores the default. Returns 0, -1 for a
// port outside 1..4, -2 for a path longer than kMaxSerialDevicePath bytes.
int map_serial_device(int port, const char* path);

// The device port (1..4) opens; "" for any other number.
const char* serial_device_path(int port);

// Restores every default. Tests only, through instrument::reset_process_state.
void reset_serial_device_map();

}  // namespace tovrin::serial
