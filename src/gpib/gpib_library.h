// Loading the NI-488.2 library at run time. The library is opened on first
// use by its default name (or the file named with
// tovrin_platform_gpib_library) and its functions resolved; if that fails,
// every call fails (ibdev gives no descriptor, so an open reports 220).
#pragma once

#include "gpib/gpib_bus.h"

namespace tovrin::comm {

inline constexpr int kMaxLibraryPath = 1023;

// The GpibBus backed by the loaded library.
GpibBus& loaded_gpib_library();

// Names the file to load from now on (nullptr or "" restores the default)
// and unloads the current one. Returns false when the path is too long.
bool set_gpib_library_path(const char* path);

// Forgets the loaded library and the configured path. Tests only.
void reset_gpib_library();

// The file named with tovrin_platform_gpib_library, or "" for the default.
const char* configured_gpib_library_path();

// Closes the loaded library, if one is loaded; the next call loads again.
// Defined by each operating system's backend.
void unload_gpib_library();

}  // namespace tovrin::comm
