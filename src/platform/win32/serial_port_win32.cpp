// The serial port backend for Windows: a COM device opened with CreateFile,
// every wait bounded by COMMTIMEOUTS computed from the deadline before each
// ReadFile or WriteFile.
#include <windows.h>

#include <chrono>

#include "core/failure_detail.h"
#include "serial/serial_port_backend.h"
#include "tovrin.h"

namespace tovrin::platform {

namespace {

using serial::Deadline;
using serial::PortHandle;
using serial::SerialPortBackend;

// COM10 and above are reachable only through the device namespace; COM1 to
// COM4 are written the same way.
const char* const kDefaultDevices[] = {"\\\\.\\COM1", "\\\\.\\COM2", "\\\\.\\COM3", "\\\\.\\COM4"};

// COMMTIMEOUTS hold milliseconds in a DWORD; MAXDWORD has a meaning of its
// own there.
constexpr DWORD kLongestWaitMs = MAXDWORD - 1;

HANDLE as_handle(PortHandle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// Milliseconds from now to deadline, rounded up so that a wait never ends
// just before it; 0 once it has passed.
DWORD milliseconds_until(Deadline deadline) {
    auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return 0;
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return ms > static_cast<long long>(kLongestWaitMs) ? kLongestWaitMs : static_cast<DWORD>(ms);
}

// Bytes pass both ways exactly as sent: the protocol's control characters
// (ETX, XON, NUL, ...) are data here, and a line error must not stop the
// port until someone calls ClearCommError. DTR and RTS are raised and left
// alone, as a tty raises them on open.
void make_raw(DCB& dcb, int baud_rate) {
    dcb.BaudRate = static_cast<DWORD>(baud_rate);
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fAbortOnError = FALSE;
}

int apply_line_settings(HANDLE port, int baud_rate, bool raw) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(port, &dcb)) return TOVRIN_COM_ERR_CONFIG;
    if (raw) {
        make_raw(dcb, baud_rate);
    } else {
        dcb.BaudRate = static_cast<DWORD>(baud_rate);
    }
    return SetCommState(port, &dcb) ? 0 : TOVRIN_COM_ERR_CONFIG;
}

// The input the device holds, or false when it cannot say.
bool bytes_waiting(HANDLE port, DWORD& waiting) {
    COMSTAT status{};
    DWORD errors = 0;
    if (!ClearCommError(port, &errors, &status)) return false;
    waiting = status.cbInQue;
    return true;
}

// wait_ms 0: a read takes what has arrived and returns at once. Otherwise it
// waits up to wait_ms for the first byte and returns once the line has been
// quiet for a millisecond (or the buffer is full). The documented "return
// on the first byte" setting (MAXDWORD, MAXDWORD, wait_ms) would say this
// more exactly, but Wine waits out the whole time-out with it even when
// data is there.
bool set_read_wait(HANDLE port, DWORD wait_ms) {
    COMMTIMEOUTS timeouts{.ReadIntervalTimeout = wait_ms == 0 ? MAXDWORD : 1,
                          .ReadTotalTimeoutMultiplier = 0,
                          .ReadTotalTimeoutConstant = wait_ms,
                          .WriteTotalTimeoutMultiplier = 0,
                          .WriteTotalTimeoutConstant = 0};
    return SetCommTimeouts(port, &timeouts) != 0;
}

// A write gives up after wait_ms as a whole. 0 would mean no limit at all,
// so a deadline already past still allows the shortest wait.
bool set_write_wait(HANDLE port, DWORD wait_ms) {
    COMMTIMEOUTS timeouts{.ReadIntervalTimeout = MAXDWORD,
                          .ReadTotalTimeoutMultiplier = 0,
                          .ReadTotalTimeoutConstant = 0,
                          .WriteTotalTimeoutMultiplier = 0,
                          .WriteTotalTimeoutConstant = wait_ms == 0 ? 1 : wait_ms};
    return SetCommTimeouts(port, &timeouts) != 0;
}

// Why CreateFile refused the port, in the words a user acts on.
void note_open_failure(const char* device_path) {
    const DWORD error = GetLastError();
    core::note_cause("open ");
    core::add_to_cause(device_path);
    if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) {
        core::add_to_cause(": the port is in use by another process");
    } else if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        core::add_to_cause(": no such port");
    } else {
        core::add_to_cause(": Windows error ");
        core::add_to_cause(static_cast<long long>(error));
    }
}

class Win32SerialPort final : public SerialPortBackend {
public:
    int open(const char* device_path, int baud_rate, PortHandle& handle) override {
        // No sharing: a port another process has open is refused.
        HANDLE port = CreateFileA(device_path, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (port == INVALID_HANDLE_VALUE) return note_open_failure(device_path), TOVRIN_COM_ERR_OPEN;
        // GetCommState fails on anything that is not a serial device.
        int code = apply_line_settings(port, baud_rate, true);
        if (code == 0 && !set_read_wait(port, 0)) code = TOVRIN_COM_ERR_CONFIG;
        if (code != 0) {
            CloseHandle(port);
            return code;
        }
        PurgeComm(port, PURGE_RXCLEAR);  // nothing from before the open
        handle = reinterpret_cast<PortHandle>(port);
        return 0;
    }

    int configure(PortHandle handle, int baud_rate) override {
        return apply_line_settings(as_handle(handle), baud_rate, false);
    }

    void close(PortHandle handle) override { CloseHandle(as_handle(handle)); }

    // A device that went away (a USB adapter pulled) fails every call on its
    // handle; the line status call is the cheapest of them.
    bool hung_up(PortHandle handle) override {
        DWORD errors = 0;
        return ClearCommError(as_handle(handle), &errors, nullptr) == 0;
    }

    // Every read and write sets its own wait from its deadline.
    int set_timeout(PortHandle, double) override { return 0; }

    int write(PortHandle handle, const unsigned char* data, std::size_t count, Deadline deadline,
              std::size_t& written) override {
        HANDLE port = as_handle(handle);
        written = 0;
        while (written < count) {
            DWORD wait_ms = milliseconds_until(deadline);
            if (!set_write_wait(port, wait_ms)) return TOVRIN_COM_ERR_WRITE;
            std::size_t left = count - written;
            DWORD chunk = left > MAXDWORD ? MAXDWORD : static_cast<DWORD>(left);
            DWORD sent = 0;
            if (!WriteFile(port, data + written, chunk, &sent, nullptr)) {
                return TOVRIN_COM_ERR_WRITE;
            }
            written += sent;
            if (sent < chunk && wait_ms == 0) return TOVRIN_COM_ERR_TIMEOUT;
            if (sent == 0 && milliseconds_until(deadline) == 0) return TOVRIN_COM_ERR_TIMEOUT;
        }
        return 0;
    }

    int read(PortHandle handle, unsigned char* buffer, std::size_t capacity, Deadline deadline,
             std::size_t& received) override {
        HANDLE port = as_handle(handle);
        received = 0;
        if (capacity == 0) return 0;
        DWORD chunk = capacity > MAXDWORD ? MAXDWORD : static_cast<DWORD>(capacity);
        for (;;) {
            DWORD wait_ms = milliseconds_until(deadline);
            DWORD waiting = 0;
            if (!bytes_waiting(port, waiting)) return TOVRIN_COM_ERR_READ;
            // What is already there is taken without waiting for more.
            if (!set_read_wait(port, waiting > 0 ? 0 : wait_ms)) return TOVRIN_COM_ERR_READ;
            DWORD got = 0;
            if (!ReadFile(port, buffer, chunk, &got, nullptr)) return TOVRIN_COM_ERR_READ;
            if (got > 0) {
                received = got;
                return 0;
            }
            // The driver's timer may end the wait a little before our clock
            // says the deadline has come.
            if (wait_ms == 0 || milliseconds_until(deadline) == 0) return TOVRIN_COM_ERR_TIMEOUT;
        }
    }

    int flush_input(PortHandle handle) override {
        return PurgeComm(as_handle(handle), PURGE_RXCLEAR) ? 0 : TOVRIN_COM_ERR_READ;
    }

    void sleep(double seconds) override {
        auto ms =
            std::chrono::ceil<std::chrono::milliseconds>(std::chrono::duration<double>(seconds))
                .count();
        if (ms <= 0) return;
        Sleep(ms > static_cast<long long>(kLongestWaitMs) ? kLongestWaitMs
                                                          : static_cast<DWORD>(ms));
    }
};

Win32SerialPort win32_serial_port;

const char* default_device(int port) {
    constexpr int kPorts = static_cast<int>(sizeof kDefaultDevices / sizeof kDefaultDevices[0]);
    return port >= 1 && port <= kPorts ? kDefaultDevices[port - 1] : "";
}

}  // namespace

}  // namespace tovrin::platform

// The backend that serial_port_backend.h declares.
namespace tovrin::serial {

SerialPortBackend& system_serial_backend() {
    return platform::win32_serial_port;
}

const char* default_serial_device(int port) {
    return platform::default_device(port);
}

}  // namespace tovrin::serial
