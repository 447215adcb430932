// The NI-488.2 calls the driver makes, as one interface. In production it is
// the system's GPIB library loaded at run time (gpib_bus_loader); tests put a
// scripted fake bus in its place. Every call but the last two returns the
// status word ibsta; a call failed when its ERR bit is set.
#pragma once

namespace tovrin::gpib {

inline constexpr int kIbstaErr = 0x8000;
inline constexpr int kIbstaTimo = 0x4000;
inline constexpr int kIbstaEnd = 0x2000;
inline constexpr int kIbstaRqs = 0x0800;
inline constexpr int kIbstaCmpl = 0x0100;

// NI-488.2 time-out code T10s and the end-of-string mode "end reads on LF".
inline constexpr int kTimeoutT10s = 13;
inline constexpr int kEosReadOnLineFeed = 0x40A;
// ibwait mask: time-out or service request.
inline constexpr int kWaitServiceMask = kIbstaTimo | kIbstaRqs;

// Error codes iberr (NI-488.2).
inline constexpr int kEdvr = 0;  // system error
inline constexpr int kEarg = 4;  // invalid argument
inline constexpr int kEabo = 6;  // I/O aborted (time-out)
inline constexpr int kEdvrLibraryMissing = 0;

inline bool bus_call_failed(int ibsta) {
    return (ibsta & kIbstaErr) != 0;
}

class GpibBus {
public:
    virtual ~GpibBus() = default;
    // A device descriptor above 0, or -1 (ibsta ERR) on failure.
    virtual int ibdev(int board, int pad, int sad, int tmo, int send_eoi, int eos) = 0;
    virtual int ibonl(int ud, int online) = 0;
    virtual int ibpad(int ud, int pad) = 0;
    virtual int ibtmo(int ud, int tmo) = 0;
    virtual int ibclr(int ud) = 0;
    virtual int ibeos(int ud, int eos) = 0;
    virtual int ibwrt(int ud, const void* data, long count) = 0;
    virtual int ibrd(int ud, void* buffer, long count) = 0;
    virtual int ibloc(int ud) = 0;
    virtual int ibwait(int ud, int mask) = 0;
    virtual int ibrsp(int ud, char* status_byte) = 0;
    // The error code and byte count of this thread's last call.
    virtual int iberr() = 0;
    virtual long ibcntl() = 0;
};

// The bus in use: the loaded NI-488.2 library unless a test set another,
// behind the I/O trace while it is on.
GpibBus& gpib_bus();

// The same without the trace: for a call made without the process lock,
// which records itself once it holds the lock again (trace_gpib_wait).
GpibBus& untraced_gpib_bus();

// Tests only: nullptr restores the loaded library.
void set_gpib_bus(GpibBus* bus);

}  // namespace tovrin::gpib
