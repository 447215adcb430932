// tovrin_platform_gpib_library: which NI-488.2 library file to load.
#include <cstring>

#include "comm/gpib_library.h"
#include "comm/gpib_slots.h"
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
