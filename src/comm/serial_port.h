// The serial-port layer: COM ports 1..4 by number, the operations the block
// protocol and the serial open use. Each operation leaves its result for
// GetRs232Err: 0 after success, a negative TOVRIN_COM_ERR_ code after a
// failure. The device work goes to the backend (serial_port_backend.h).
//
// A time-out (SetComTime) bounds each read or write operation as a whole;
// 0.0 means do not wait: an operation takes what has already arrived and
// reports a time-out if that is not enough.
#pragma once

namespace tovrin::comm {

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
// that is already open keeps its device and takes the new baud rate. Returns
// 0 or the error code.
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

// Bindings: how many serial slots use each port. The device stays open
// while any slot is bound and closes with the last release.
void bind_com_port(int port);
// Drops one binding (if any) and closes the device when none is left.
void release_com_port(int port);
int com_port_bindings(int port);
bool com_port_open(int port);

// Forgets every port (closing open devices through the backend that opened
// them). Tests only, through comm::reset_process_state.
void reset_serial_ports();

}  // namespace tovrin::comm
