// The serial-port layer: COM ports 1..4 by number, the operations the block
// protocol and the serial open use. Each operation leaves its result for
// GetRs232Err: 0 after success, a negative TOVRIN_COM_ERR_ code after a
// failure. The device work goes to the backend (serial_port_backend.h).
//
// A time-out (SetComTime) bounds each read or write operation as a whole;
// 0.0 means do not wait: an operation takes what has already arrived and
// reports a time-out if that is not enough.
#pragma once

namespace tovrin::serial {

inline constexpr int kFirstComPort = 1;
inline constexpr int kLastComPort = 4;
// The time-out of a port until SetComTime sets one.
inline constexpr double kDefaultComTimeoutSeconds = 10.0;
// Our input queue in front of the device: a whole answer block, and more,
// arrives with one system call.
inline constexpr int kComInputQueueSize = 512;

// Opens the port on device_name, or on the port's mapped or default device
// when device_name is empty (tovrin_platform_serial_device). Only parity 0,
// 8 data bits and 1 stop bit are supported (TOVRIN_COM_ERR_CONFIG
// otherwise); the queue sizes are accepted and our own queue used. A port
// that is already open keeps its device and takes the new baud rate; one
// whose device hung up is closed and opened again (on its mapped device),
// for every slot bound to it. Returns 0 or the error code.
int OpenComConfig(int port, const char* device_name, int baud_rate, int parity, int data_bits,
                  int stop_bits, int in_queue, int out_queue);

// Closes the device now, whatever is bound to it. Returns 0 or the code.
int CloseCom(int port);

// Sets the port's time-out in seconds, 0 or more. Lasts until the port
// closes. Returns 0 or the code.
int SetComTime(int port, double seconds);

// Writes count bytes. Returns the number written (count on success) or a
// negative code.
int ComWrt(int port, const char* data, int count);

// Writes one byte. Returns 1 or a negative code.
int ComWrtByte(int port, int byte);

// Reads one byte, waiting at most the time-out. Returns it (0..255) or a
// negative code.
int ComRdByte(int port);

// Stores bytes into buffer until terminator or count bytes, whichever comes
// first; the terminator is consumed, neither stored nor counted. Returns the
// number of bytes stored; a time-out before either end leaves
// TOVRIN_COM_ERR_TIMEOUT for GetRs232Err (the bytes stored are still
// returned). No terminating zero is written.
int ComRdTerm(int port, char* buffer, int count, int terminator);

// Discards all pending input, ours and the device's. Returns 0 or the code.
int FlushInQ(int port);

// The code of the most recent operation: 0 after success.
int GetRs232Err();

// Waits seconds (0 or more), through the backend.
int Delay(double seconds);

// The port's time-out in seconds; the default for a port number outside
// 1..4.
double com_port_timeout(int port);

// The total bound of one exchange on an open port: from
// start_exchange_bound on, every read and write ends by the bound's deadline
// (seconds from now, on the backend's clock) as well as by its own time-out,
// and a read past it takes only what has already arrived.
// exchange_bound_passed tells whether the deadline has come (false while no
// bound is set); end_exchange_bound lifts it. A new start replaces the
// bound in force.
void start_exchange_bound(int port, double seconds);
void end_exchange_bound(int port);
bool exchange_bound_passed(int port);

// Reads and drops whatever arrives until nothing has come for quiet_seconds,
// for at most limit_seconds in all (an exchange bound does not shorten
// it), then discards all pending input as FlushInQ. Returns the number of
// bytes dropped or a negative code.
int drain_until_quiet(int port, double quiet_seconds, double limit_seconds);

// Bindings: how many serial slots use each port. The device stays open
// while any slot is bound and closes with the last release.
void bind_com_port(int port);
// Drops one binding (if any) and closes the device when none is left.
void release_com_port(int port);
int com_port_bindings(int port);
bool com_port_open(int port);

// Forgets every port (closing open devices through the backend that opened
// them). Tests only, through instrument::reset_process_state.
void reset_serial_ports();

}  // namespace tovrin::serial
