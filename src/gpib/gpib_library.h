// Loading the NI-488.2 library at run time. The library is opened on first
// use by its default name (or the file named with
// tovrin_platform_gpib_library) and its functions resolved; if that fails,
// every call fails (ibdev gives no descriptor, so an open reports 220) and
// the reason is kept for whoever asks.
//
// The GpibBus over the loaded library is written once (loaded_library.cpp);
// each operating system supplies only the backend below, which opens and
// closes the file and hands out its calls.
#pragma once

#include <cstddef>

#include "gpib/gpib_bus.h"

namespace tovrin::gpib {

inline constexpr int kMaxLibraryPath = 1023;

// Room for the reason of a failed load: the longest configured path, twice
// (the system's message may name it again), and the system's words.
inline constexpr std::size_t kMaxLoadFailure = 2 * kMaxLibraryPath + 256;

// The GpibBus backed by the loaded library.
GpibBus& loaded_gpib_library();

// Names the file to load from now on (nullptr or "" restores the default)
// and unloads the current one. Returns false when the path is too long.
bool set_gpib_library_path(const char* path);

// Forgets the loaded library and the configured path. Tests only.
void reset_gpib_library();

// The file named with tovrin_platform_gpib_library, or "" for the default.
const char* configured_gpib_library_path();

// Closes the loaded library, if one is loaded, and forgets the reason of a
// failed load; the next call loads again.
void unload_gpib_library();

// Why the last load failed: the file tried and what went wrong ("" when the
// last load succeeded, or none was tried since the library was unloaded).
// Never longer than kMaxLoadFailure characters.
const char* gpib_library_failure();

// ---- The operating system's backend (gpib_library_posix.cpp,
// gpib_library_win32.cpp) ----

// The raw calls of a loaded library in one portable shape: linux-gpib's C
// signatures. Each returns what the library's own function returned (ibsta,
// or from ibdev a descriptor or -1); iberr and ibcntl are this thread's
// error code and byte count of its last call (ThreadIberr, ThreadIbcntl).
// A backend whose library differs (another calling convention, another
// count type, a function present only as an ibconfig option) fills the
// table with adapters that bridge the difference.
struct GpibLibraryCalls {
#define TOVRIN_GPIB_LIBRARY_OPERATION(type, name, symbol, params, args, unloaded) \
    type(*name) params;
#define TOVRIN_GPIB_LIBRARY_REPORT(type, name, symbol, unloaded) type (*name)();
    TOVRIN_GPIB_OPERATIONS(TOVRIN_GPIB_LIBRARY_OPERATION)
    TOVRIN_GPIB_REPORTS(TOVRIN_GPIB_LIBRARY_REPORT)
#undef TOVRIN_GPIB_LIBRARY_OPERATION
#undef TOVRIN_GPIB_LIBRARY_REPORT
};

// Opens the library and resolves every call it needs. configured_path is
// the file named with tovrin_platform_gpib_library, or "" for the system's
// default library. Returns the calls, valid with every member set until
// gpib_library_unload. On failure returns nullptr with nothing left open,
// and writes into why (why_size bytes, at least 1) the file tried and the
// reason: the system's error for a file that would not open, the first
// missing function for one that lacks some. The text is cut where it does
// not fit and always ends in NUL.
const GpibLibraryCalls* gpib_library_load(const char* configured_path, char* why,
                                          std::size_t why_size);

// Closes the library that gpib_library_load opened; nothing when none is
// open. The calls it handed out are invalid afterwards.
void gpib_library_unload();

// For backends writing a reason: appends text after what why already holds,
// cutting what does not fit in why_size bytes; why stays NUL-terminated.
void append_load_failure(char* why, std::size_t why_size, const char* text);

// The same for a number (a system error code), written in decimal.
void append_load_failure(char* why, std::size_t why_size, unsigned long number);

}  // namespace tovrin::gpib
