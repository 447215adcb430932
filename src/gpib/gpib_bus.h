// The NI-488.2 calls the driver makes, as one interface. In production it is
// the system's GPIB library loaded at run time (loaded_library.cpp); tests
// put a scripted fake bus in its place. Every operation but ibdev returns
// the status word ibsta; a call failed when its ERR bit is set. The calls
// are those of the one list in the API description (tovrin_gpib_calls.h).
#pragma once

#include "tovrin_gpib_calls.h"
#include "tovrin_gpib_timeouts.h"

namespace tovrin::gpib {

inline constexpr int kIbstaErr = 0x8000;
inline constexpr int kIbstaTimo = 0x4000;
inline constexpr int kIbstaEnd = 0x2000;
inline constexpr int kIbstaRqs = 0x0800;
inline constexpr int kIbstaCmpl = 0x0100;

// NI-488.2 time-out code T10s and the end-of-string mode "end reads on LF".
inline constexpr int kTimeoutT10s = api::kGpibT10s;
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
    // ibdev gives a device descriptor above 0, or -1 (ibsta ERR) on failure;
    // iberr and ibcntl are the error code and byte count of this thread's
    // last call.
#define TOVRIN_GPIB_BUS_OPERATION(type, name, symbol, params, args, unloaded) \
    virtual type name params = 0;
#define TOVRIN_GPIB_BUS_REPORT(type, name, symbol, unloaded) virtual type name() = 0;
    TOVRIN_GPIB_OPERATIONS(TOVRIN_GPIB_BUS_OPERATION)
    TOVRIN_GPIB_REPORTS(TOVRIN_GPIB_BUS_REPORT)
#undef TOVRIN_GPIB_BUS_OPERATION
#undef TOVRIN_GPIB_BUS_REPORT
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
