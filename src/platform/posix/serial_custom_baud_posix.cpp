#include "platform/posix/serial_custom_baud.h"

#if defined(__linux__)
#include <asm/termbits.h>
#include <sys/ioctl.h>
#endif

namespace tovrin::platform {

bool set_custom_baud_rate(int fd, int baud_rate) {
#if defined(__linux__) && defined(TCGETS2) && defined(BOTHER)
    struct termios2 settings {};
    if (ioctl(fd, TCGETS2, &settings) != 0) return false;
    // Output and input rate both from the speed fields.
    settings.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
    settings.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    settings.c_ispeed = static_cast<speed_t>(baud_rate);
    settings.c_ospeed = static_cast<speed_t>(baud_rate);
    return ioctl(fd, TCSETS2, &settings) == 0;
#else
    (void)fd;
    (void)baud_rate;
    return false;
#endif
}

}  // namespace tovrin::platform
