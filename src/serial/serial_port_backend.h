// The operating-system side of the serial port layer. serial_port.cpp keeps
// the ports' state (bindings, time-out, input queue, last error) and calls
// one backend for the device itself: serial_port_posix.cpp on Linux, the
// Win32 one on Windows, a scripted fake in tests. A backend holds no state
// of its own per port beyond what its handle names.
//
// Every member that can fail returns 0 on success or one of the negative
// TOVRIN_COM_ERR_ codes of tovrin.h; the port layer stores that code as the
// result of the operation that GetRs232Err reports.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace tovrin::serial {

// What a backend's open hands back: a file descriptor, a HANDLE, or a fake's
// own number. Meaningful only to the backend that made it.
using PortHandle = std::intptr_t;

// The instant by which a read or write must end. Operations compute it once
// from the port's time-out, so that a time-out bounds the operation as a
// whole and not each system call inside it.
using Deadline = std::chrono::steady_clock::time_point;

class SerialPortBackend {
public:
    virtual ~SerialPortBackend() = default;

    // open: opens the device at device_path (never empty) for reading and
    // writing, raw: 8 data bits, no parity, 1 stop bit, no flow control, no
    // echo, no translation of line ends or control characters, modem lines
    // ignored. baud_rate is set as asked, standard or not. On success stores
    // the handle and returns 0. Returns TOVRIN_COM_ERR_OPEN when the device
    // cannot be opened and TOVRIN_COM_ERR_CONFIG when it opened but refused
    // the line settings; in both cases nothing stays open. A device that
    // another process has open is refused (TOVRIN_COM_ERR_OPEN, the cause
    // noted): its answers would go to whichever process reads first.
    virtual int open(const char* device_path, int baud_rate, PortHandle& handle) = 0;

    // configure: sets the baud rate of a port that is already open, keeping
    // its other settings. Returns 0 or TOVRIN_COM_ERR_CONFIG; a refused rate
    // leaves the port open at its previous rate.
    virtual int configure(PortHandle handle, int baud_rate) = 0;

    // close: releases the handle. Output still queued may be dropped. The
    // handle is invalid afterwards; close never fails in a way a caller can
    // act on.
    virtual void close(PortHandle handle) = 0;

    // set_timeout: told whenever the port's time-out changes (seconds, 0 or
    // more, finite). A backend whose operations honour the deadline alone
    // needs nothing here; one whose system calls carry their own time-outs
    // sets them. Returns 0 or TOVRIN_COM_ERR_CONFIG.
    virtual int set_timeout(PortHandle handle, double seconds) = 0;

    // write: writes count bytes, waiting for room until deadline. Stores in
    // written how many went out. Returns 0 when all did,
    // TOVRIN_COM_ERR_TIMEOUT when the deadline came first and
    // TOVRIN_COM_ERR_WRITE when the device failed. A deadline already past
    // still writes what the device takes at once.
    virtual int write(PortHandle handle, const unsigned char* data, std::size_t count,
                      Deadline deadline, std::size_t& written) = 0;

    // read: stores up to capacity bytes of what has arrived in buffer and
    // their number in received, waiting until deadline for the first byte
    // only; it never waits for more once something has arrived. Returns 0
    // with received above 0, TOVRIN_COM_ERR_TIMEOUT with received 0 when
    // nothing arrived by the deadline (a deadline already past looks only at
    // what is there), TOVRIN_COM_ERR_READ when the device failed or hung up.
    virtual int read(PortHandle handle, unsigned char* buffer, std::size_t capacity,
                     Deadline deadline, std::size_t& received) = 0;

    // hung_up: whether the device has gone away under the open handle (the
    // other side of a pty closed, a USB adapter pulled): every operation on
    // it fails from now on, and only a new open makes the line usable.
    virtual bool hung_up(PortHandle handle) = 0;

    // flush_input: discards what the device has received and not yet been
    // read. Returns 0 or TOVRIN_COM_ERR_READ.
    virtual int flush_input(PortHandle handle) = 0;

    // sleep: waits seconds (0 or more). Here rather than in the port layer
    // so that fakes can record the pause instead of taking it.
    virtual void sleep(double seconds) = 0;

    // now: the clock that every deadline given to this backend is counted
    // on. The system's steady clock; a fake keeps its own, so that tests can
    // run a slow meter's exchanges without waiting for them.
    virtual Deadline now() { return std::chrono::steady_clock::now(); }
};

// The backend that new opens use: the system's unless a test set another.
SerialPortBackend& serial_backend();

// Tests only: nullptr restores the system's backend. Ports already open keep
// the backend that opened them.
void set_serial_backend(SerialPortBackend* backend);

// The backend for this operating system (serial_port_posix.cpp or
// serial_port_win32.cpp).
SerialPortBackend& system_serial_backend();

// The device a COM port (1..4) names when tovrin_platform_serial_device has
// not mapped it: /dev/ttyS<n-1>, or \\.\COM<n> on Windows. Defined beside
// the system backend.
const char* default_serial_device(int port);

}  // namespace tovrin::serial
