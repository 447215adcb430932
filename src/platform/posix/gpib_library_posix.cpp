// The NI-488.2 library on Linux and other POSIX systems: linux-gpib's
// libgpib.so.0 through the normal loader search, or the file named with
// tovrin_platform_gpib_library, opened with dlopen. Its functions have the
// portable signatures already, so the calls are the library's own.
#include <dlfcn.h>

#include <cstring>

#include "gpib/gpib_library.h"

namespace tovrin::platform {

namespace {

using gpib::append_load_failure;
using gpib::GpibLibraryCalls;

constexpr const char* kDefaultLibrary = "libgpib.so.0";

void* library_handle = nullptr;
GpibLibraryCalls calls = {};

template <typename Function>
bool resolve(Function& target, const char* name) {
    void* symbol = dlsym(library_handle, name);
    if (symbol == nullptr) return false;
    // POSIX guarantees that a data pointer from dlsym converts to a function
    // pointer.
    target = reinterpret_cast<Function>(symbol);
    return true;
}

// The first function the library lacks, or nullptr when it has them all.
const char* first_missing() {
#define TOVRIN_GPIB_RESOLVE_OPERATION(type, name, symbol, params, args, unloaded) \
    if (!resolve(calls.name, symbol)) return symbol;
#define TOVRIN_GPIB_RESOLVE_REPORT(type, name, symbol, unloaded) \
    if (!resolve(calls.name, symbol)) return symbol;
    TOVRIN_GPIB_OPERATIONS(TOVRIN_GPIB_RESOLVE_OPERATION)
    TOVRIN_GPIB_REPORTS(TOVRIN_GPIB_RESOLVE_REPORT)
#undef TOVRIN_GPIB_RESOLVE_OPERATION
#undef TOVRIN_GPIB_RESOLVE_REPORT
    return nullptr;
}

// "<file>: <what dlerror said>". glibc's text mostly begins with the file
// already (not when a library it depends on is missing); it is not said
// twice.
void explain_open_failure(const char* name, char* why, std::size_t why_size) {
    const char* system_text = dlerror();
    if (system_text == nullptr) system_text = "cannot be opened";
    std::size_t name_length = std::strlen(name);
    bool names_file = std::strncmp(system_text, name, name_length) == 0 &&
                      std::strncmp(system_text + name_length, ": ", 2) == 0;
    if (!names_file) {
        append_load_failure(why, why_size, name);
        append_load_failure(why, why_size, ": ");
    }
    append_load_failure(why, why_size, system_text);
}

void unload() {
    if (library_handle != nullptr) dlclose(library_handle);
    library_handle = nullptr;
    calls = {};
}

const GpibLibraryCalls* load(const char* configured_path, char* why, std::size_t why_size) {
    unload();
    const char* name = configured_path[0] != '\0' ? configured_path : kDefaultLibrary;
    library_handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (library_handle == nullptr) {
        explain_open_failure(name, why, why_size);
        return nullptr;
    }
    const char* missing = first_missing();
    if (missing == nullptr) return &calls;
    append_load_failure(why, why_size, name);
    append_load_failure(why, why_size, ": no NI-488.2 function ");
    append_load_failure(why, why_size, missing);
    unload();
    return nullptr;
}

}  // namespace

}  // namespace tovrin::platform

// The backend that gpib_library.h declares.
namespace tovrin::gpib {

const GpibLibraryCalls* gpib_library_load(const char* configured_path, char* why,
                                          std::size_t why_size) {
    return platform::load(configured_path, why, why_size);
}

void gpib_library_unload() {
    platform::unload();
}

}  // namespace tovrin::gpib
