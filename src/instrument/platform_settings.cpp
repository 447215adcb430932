// The tovrin_platform_* settings: which NI-488.2 library file to load, and
// which device a COM port number opens.
#include <cstring>

#include "core/exported_call.h"
#include "gpib/gpib_library.h"
#include "gpib/gpib_slots.h"
#include "serial/serial_device_map.h"
#include "tovrin.h"

using namespace tovrin;

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_platform_gpib_library(const char* libraryPath) {
    return core::exported_call(__func__, core::kNoInstrument, [&]() -> int {
        // Open descriptors belong to the library that made them.
        if (gpib::any_gpib_slot_in_use()) return TOVRIN_ERR_LIBRARY_IN_USE;
        if (libraryPath != nullptr &&
            strnlen(libraryPath, gpib::kMaxLibraryPath + 1) > gpib::kMaxLibraryPath) {
            return -1;
        }
        gpib::gpib_forget_idle_descriptors();
        gpib::set_gpib_library_path(libraryPath);
        return 0;
    });
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_platform_serial_device(int COMPort,
                                                                    const char* devicePath) {
    return core::exported_call(__func__, core::kNoInstrument, [&] {
        // A port that is open keeps its device; the mapping applies at its next open.
        return serial::map_serial_device(COMPort, devicePath);
    });
}
