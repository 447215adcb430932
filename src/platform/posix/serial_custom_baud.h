// Baud rates that termios has no Bxxxx constant for (14400, 1300, ...).
// Kept in a translation unit of its own: the kernel's termios2 header
// cannot be included together with the C library's <termios.h>.
#pragma once

namespace tovrin::platform {

// Sets the input and output rate of the tty fd to baud_rate. Returns false
// when the device (or the system) refuses it.
bool set_custom_baud_rate(int fd, int baud_rate);

}  // namespace tovrin::platform
