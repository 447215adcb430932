// The serial port backend for Linux (and other POSIX systems): a tty opened
// raw and non-blocking, every wait done with poll() against the deadline.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>

#include "core/failure_detail.h"
#include "platform/posix/serial_custom_baud.h"
#include "serial/serial_port_backend.h"
#include "tovrin.h"

namespace tovrin::platform {

namespace {

using serial::Deadline;
using serial::PortHandle;
using serial::SerialPortBackend;

struct StandardRate {
    int baud_rate;
    speed_t code;
};

constexpr StandardRate kStandardRates[] = {
    {.baud_rate = 1200, .code = B1200},     {.baud_rate = 1800, .code = B1800},
    {.baud_rate = 2400, .code = B2400},     {.baud_rate = 4800, .code = B4800},
    {.baud_rate = 9600, .code = B9600},     {.baud_rate = 19200, .code = B19200},
    {.baud_rate = 38400, .code = B38400},   {.baud_rate = 57600, .code = B57600},
    {.baud_rate = 115200, .code = B115200}, {.baud_rate = 230400, .code = B230400},
};

const char* const kDefaultDevices[] = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};

bool standard_rate(int baud_rate, speed_t& code) {
    for (const StandardRate& rate : kStandardRates) {
        if (rate.baud_rate == baud_rate) {
            code = rate.code;
            return true;
        }
    }
    return false;
}

// A pseudo-terminal (Unix98 slaves have majors 136..143, the old BSD ones 3)
// has no line, so a speed it refuses does not matter.
bool is_pseudo_terminal(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) return false;
    unsigned int device_major = major(info.st_rdev);
    return device_major == 3 || (device_major >= 136 && device_major <= 143);
}

// Bytes pass both ways exactly as sent: the protocol's control characters
// (ETX, XON, CR, ...) are data here.
void make_raw(termios& settings) {
    settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                               ICRNL | IXON | IXOFF | IXANY | INPCK);
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8 | CREAD | CLOCAL;
    // With VMIN 0 a read of an empty queue returns 0 instead of EAGAIN,
    // which could not be told from a hang-up. O_NONBLOCK keeps it from
    // ever waiting.
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
}

// tcsetattr succeeds when any part of the change took; check the parts that
// the protocol depends on.
bool raw_mode_took(int fd) {
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) return false;
    return (settings.c_lflag & (ICANON | ECHO)) == 0 && (settings.c_oflag & OPOST) == 0 &&
           (settings.c_iflag & (IXON | ICRNL)) == 0 && (settings.c_cflag & CSIZE) == CS8;
}

int apply_line_settings(int fd, int baud_rate, bool raw) {
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) return TOVRIN_COM_ERR_CONFIG;
    if (raw) make_raw(settings);
    speed_t code = B9600;
    bool standard = standard_rate(baud_rate, code);
    if (standard) {
        cfsetispeed(&settings, code);
        cfsetospeed(&settings, code);
    }
    if (tcsetattr(fd, TCSANOW, &settings) != 0) {
        if (!standard || !is_pseudo_terminal(fd)) return TOVRIN_COM_ERR_CONFIG;
        // A pty that refuses the speed still has to take raw mode.
        cfsetispeed(&settings, B9600);
        cfsetospeed(&settings, B9600);
        if (tcsetattr(fd, TCSANOW, &settings) != 0) return TOVRIN_COM_ERR_CONFIG;
    }
    if (raw && !raw_mode_took(fd)) return TOVRIN_COM_ERR_CONFIG;
    if (!standard && !set_custom_baud_rate(fd, baud_rate) && !is_pseudo_terminal(fd)) {
        return TOVRIN_COM_ERR_CONFIG;
    }
    return 0;
}

void note_hang_up() {
    core::note_cause("the line hung up (the other side closed it); the next open opens it anew");
}

// Milliseconds from now to deadline, rounded up so that poll never returns
// just before it; 0 once it has passed.
int milliseconds_until(Deadline deadline) {
    auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return 0;
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

// Waits until fd is ready for events or the deadline passes. Returns 0,
// TOVRIN_COM_ERR_TIMEOUT or failure_code.
int wait_until_ready(int fd, short events, Deadline deadline, int failure_code) {
    for (;;) {
        pollfd entry{.fd = fd, .events = events, .revents = 0};
        int ready = poll(&entry, 1, milliseconds_until(deadline));
        if (ready < 0) {
            if (errno == EINTR) continue;
            return failure_code;
        }
        if (ready == 0) {
            if (std::chrono::steady_clock::now() >= deadline) return TOVRIN_COM_ERR_TIMEOUT;
            continue;
        }
        if ((entry.revents & events) != 0) return 0;
        if ((entry.revents & POLLHUP) != 0) note_hang_up();
        return failure_code;  // POLLERR, POLLHUP or POLLNVAL without data
    }
}

int as_fd(PortHandle handle) {
    return static_cast<int>(handle);
}

// POSIX lets any number of processes open a tty, and their reads then take
// each other's answers. The port is claimed with an exclusive flock on the
// open descriptor for as long as it is open: a second process is refused,
// while the slots of one process share that one descriptor and its lock.
// TIOCEXCL is not used: it does not hold against root. A device that has no
// locks at all (ENOLCK, EINVAL) is opened without.
int claim_for_this_process(int fd, const char* device_path) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    const int error = errno;
    if (error == EWOULDBLOCK) {
        core::note_cause("open ");
        core::add_to_cause(device_path);
        core::add_to_cause(": the port is in use by another process");
        return TOVRIN_COM_ERR_OPEN;
    }
    if (error == ENOLCK || error == EINVAL || error == EOPNOTSUPP) return 0;
    core::note_cause_errno("flock", device_path, error);
    return TOVRIN_COM_ERR_OPEN;
}

class PosixSerialPort final : public SerialPortBackend {
public:
    int open(const char* device_path, int baud_rate, PortHandle& handle) override {
        // Non-blocking, so that no open or read ever waits on carrier or
        // data; the waits are ours, bounded by the deadline.
        int fd = ::open(device_path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return core::note_cause_errno("open", device_path, errno), TOVRIN_COM_ERR_OPEN;
        if (isatty(fd) == 0) {
            ::close(fd);
            return TOVRIN_COM_ERR_CONFIG;
        }
        if (int code = claim_for_this_process(fd, device_path); code != 0) {
            ::close(fd);
            return code;
        }
        int code = apply_line_settings(fd, baud_rate, true);
        if (code != 0) {
            ::close(fd);
            return code;
        }
        tcflush(fd, TCIFLUSH);  // nothing from before the open
        handle = fd;
        return 0;
    }

    int configure(PortHandle handle, int baud_rate) override {
        return apply_line_settings(as_fd(handle), baud_rate, false);
    }

    void close(PortHandle handle) override { ::close(as_fd(handle)); }

    // Every read and write waits against its own deadline.
    int set_timeout(PortHandle, double) override { return 0; }

    int write(PortHandle handle, const unsigned char* data, std::size_t count, Deadline deadline,
              std::size_t& written) override {
        int fd = as_fd(handle);
        written = 0;
        while (written < count) {
            ssize_t sent = ::write(fd, data + written, count - written);
            if (sent > 0) {
                written += static_cast<std::size_t>(sent);
                continue;
            }
            if (sent < 0 && errno == EINTR) continue;
            if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return TOVRIN_COM_ERR_WRITE;
            int code = wait_until_ready(fd, POLLOUT, deadline, TOVRIN_COM_ERR_WRITE);
            if (code != 0) return code;
        }
        return 0;
    }

    int read(PortHandle handle, unsigned char* buffer, std::size_t capacity, Deadline deadline,
             std::size_t& received) override {
        int fd = as_fd(handle);
        received = 0;
        if (capacity == 0) return 0;
        for (;;) {
            ssize_t got = ::read(fd, buffer, capacity);
            if (got > 0) {
                received = static_cast<std::size_t>(got);
                return 0;
            }
            // A non-blocking tty reads 0 only after a hang-up.
            if (got == 0) return note_hang_up(), TOVRIN_COM_ERR_READ;
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) return TOVRIN_COM_ERR_READ;
            int code = wait_until_ready(fd, POLLIN, deadline, TOVRIN_COM_ERR_READ);
            if (code != 0) return code;
        }
    }

    bool hung_up(PortHandle handle) override {
        pollfd entry{.fd = as_fd(handle), .events = POLLIN, .revents = 0};
        if (poll(&entry, 1, 0) < 0) return false;
        return (entry.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    }

    int flush_input(PortHandle handle) override {
        return tcflush(as_fd(handle), TCIFLUSH) == 0 ? 0 : TOVRIN_COM_ERR_READ;
    }

    void sleep(double seconds) override {
        auto span = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::duration<double>(seconds));
        timespec left{.tv_sec = static_cast<time_t>(span.count() / 1000000000),
                      .tv_nsec = static_cast<long>(span.count() % 1000000000)};
        while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
    }
};

PosixSerialPort posix_serial_port;

const char* default_device(int port) {
    constexpr int kPorts = static_cast<int>(sizeof kDefaultDevices / sizeof kDefaultDevices[0]);
    return port >= 1 && port <= kPorts ? kDefaultDevices[port - 1] : "";
}

}  // namespace

}  // namespace tovrin::platform

// The backend that serial_port_backend.h declares.
namespace tovrin::serial {

SerialPortBackend& system_serial_backend() {
    return platform::posix_serial_port;
}

const char* default_serial_device(int port) {
    return platform::default_device(port);
}

}  // namespace tovrin::serial
