// Which NI-488.2 library file to load: the one setting the backends of every
// operating system share.
#include <cstring>

#include "gpib/gpib_library.h"

namespace tovrin::gpib {

namespace {
char configured_path[kMaxLibraryPath + 1] = {};
}

const char* configured_gpib_library_path() {
    return configured_path;
}

bool set_gpib_library_path(const char* path) {
    std::size_t length = path == nullptr ? 0 : strnlen(path, kMaxLibraryPath + 1);
    if (length > kMaxLibraryPath) return false;
    unload_gpib_library();
    std::memcpy(configured_path, path == nullptr ? "" : path, length);
    configured_path[length] = '\0';
    return true;
}

void reset_gpib_library() {
    unload_gpib_library();
    configured_path[0] = '\0';
}

}  // namespace tovrin::gpib
