// The tovrin_platform_* settings: which NI-488.2 library file to load, and
// which device a COM port number opens.
#include <cstring>

#include "gpib/gpib_library.h"
#include "gpib/gpib_slots.h"
#include "serial/serial_device_map.h"
#include "tovrin.h"

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_platform_gpib_library(const char* libraryPath) {
    using namespace tovrin::comm;
    // Open descriptors belong to the library that made them.
    if (any_gpib_slot_in_use()) return TOVRIN_ERR_LIBRARY_IN_USE;
    if (libraryPath != nullptr && strnlen(libraryPath, kMaxLibraryPath + 1) > kMaxLibraryPath) {
        return -1;
    }
    gpib_forget_idle_descriptors();
    set_gpib_library_path(libraryPath);
    return 0;
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_platform_serial_device(int COMPort,
                                                                    const char* devicePath) {
    // A port that is open keeps its device; the mapping applies at its next open.
    return tovrin::comm::map_serial_device(COMPort, devicePath);
}
