// The NI-488.2 library on Linux and other POSIX systems: linux-gpib's
// libgpib.so.0 through the normal loader search, or the file named with
// tovrin_platform_gpib_library, opened with dlopen on first use.
#include <dlfcn.h>

#include "gpib/gpib_library.h"

namespace tovrin::comm {

namespace {

constexpr const char* kDefaultLibrary = "libgpib.so.0";

// linux-gpib's C signatures.
struct Ni4882Functions {
    int (*ibdev)(int, int, int, int, int, int);
    int (*ibonl)(int, int);
    int (*ibpad)(int, int);
    int (*ibtmo)(int, int);
    int (*ibclr)(int);
    int (*ibeos)(int, int);
    int (*ibwrt)(int, const void*, long);
    int (*ibrd)(int, void*, long);
    int (*ibloc)(int);
    int (*ibwait)(int, int);
    int (*ibrsp)(int, char*);
    int (*ThreadIberr)();
    long (*ThreadIbcntl)();
};

void* library_handle = nullptr;
Ni4882Functions functions = {};

template <typename Function>
bool resolve(Function& target, const char* name) {
    void* symbol = dlsym(library_handle, name);
    if (symbol == nullptr) return false;
    // POSIX guarantees that a data pointer from dlsym converts to a function
    // pointer.
    target = reinterpret_cast<Function>(symbol);
    return true;
}

void unload() {
    if (library_handle != nullptr) dlclose(library_handle);
    library_handle = nullptr;
    functions = {};
}

bool ensure_loaded() {
    if (library_handle != nullptr) return true;
    const char* configured = configured_gpib_library_path();
    const char* name = configured[0] != '\0' ? configured : kDefaultLibrary;
    library_handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (library_handle == nullptr) return false;
    bool complete = resolve(functions.ibdev, "ibdev") && resolve(functions.ibonl, "ibonl") &&
                    resolve(functions.ibpad, "ibpad") && resolve(functions.ibtmo, "ibtmo") &&
                    resolve(functions.ibclr, "ibclr") && resolve(functions.ibeos, "ibeos") &&
                    resolve(functions.ibwrt, "ibwrt") && resolve(functions.ibrd, "ibrd") &&
                    resolve(functions.ibloc, "ibloc") && resolve(functions.ibwait, "ibwait") &&
                    resolve(functions.ibrsp, "ibrsp") &&
                    resolve(functions.ThreadIberr, "ThreadIberr") &&
                    resolve(functions.ThreadIbcntl, "ThreadIbcntl");
    if (!complete) unload();
    return complete;
}

// Without a library every call fails with ERR, and iberr reads EDVR.
class LoadedLibrary final : public GpibBus {
public:
    int ibdev(int board, int pad, int sad, int tmo, int send_eoi, int eos) override {
        if (!ensure_loaded()) return -1;
        return functions.ibdev(board, pad, sad, tmo, send_eoi, eos);
    }
    int ibonl(int ud, int online) override {
        return ensure_loaded() ? functions.ibonl(ud, online) : kIbstaErr;
    }
    int ibpad(int ud, int pad) override {
        return ensure_loaded() ? functions.ibpad(ud, pad) : kIbstaErr;
    }
    int ibtmo(int ud, int tmo) override {
        return ensure_loaded() ? functions.ibtmo(ud, tmo) : kIbstaErr;
    }
    int ibclr(int ud) override { return ensure_loaded() ? functions.ibclr(ud) : kIbstaErr; }
    int ibeos(int ud, int eos) override {
        return ensure_loaded() ? functions.ibeos(ud, eos) : kIbstaErr;
    }
    int ibwrt(int ud, const void* data, long count) override {
        return ensure_loaded() ? functions.ibwrt(ud, data, count) : kIbstaErr;
    }
    int ibrd(int ud, void* buffer, long count) override {
        return ensure_loaded() ? functions.ibrd(ud, buffer, count) : kIbstaErr;
    }
    int ibloc(int ud) override { return ensure_loaded() ? functions.ibloc(ud) : kIbstaErr; }
    int ibwait(int ud, int mask) override {
        return ensure_loaded() ? functions.ibwait(ud, mask) : kIbstaErr;
    }
    int ibrsp(int ud, char* status_byte) override {
        return ensure_loaded() ? functions.ibrsp(ud, status_byte) : kIbstaErr;
    }
    int iberr() override { return library_handle != nullptr ? functions.ThreadIberr() : kEdvr; }
    long ibcntl() override { return library_handle != nullptr ? functions.ThreadIbcntl() : 0; }
};

LoadedLibrary loaded_library;

}  // namespace

GpibBus& loaded_gpib_library() {
    return loaded_library;
}

void unload_gpib_library() {
    unload();
}

}  // namespace tovrin::comm
