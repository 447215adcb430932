// The NI-488.2 library on Windows: ni4882.dll, else the older gpib-32.dll,
// from the system folder only, or exactly the file named with
// tovrin_platform_gpib_library; loaded on first use.
//
// The two generations export different sets: ni4882.dll has ibpad, ibtmo
// and ibeos only as ibconfig options and ThreadIbcnt in place of
// ThreadIbcntl. Each such function falls back to its replacement; a library
// that lacks a function with no replacement is not used.
#include <windows.h>

#include <cstddef>
#include <cstring>

#include "gpib/gpib_library.h"

namespace tovrin::comm {

namespace {

// Searched in this order. Never through the normal search order, which
// starts in the program's folder, where anyone could leave a DLL of that
// name.
const char* const kDefaultLibraries[] = {"ni4882.dll", "gpib-32.dll"};

// ibconfig options.
constexpr int kIbcPad = 0x1;
constexpr int kIbcTmo = 0x3;
constexpr int kIbcEosRead = 0xC;
constexpr int kIbcEosWrite = 0xD;
constexpr int kIbcEosCompare = 0xE;
constexpr int kIbcEosChar = 0xF;

// The bits of an ibeos value: the low byte is the end-of-string character.
constexpr int kEosCharMask = 0xFF;
constexpr int kEosReadBit = 0x400;
constexpr int kEosWriteBit = 0x800;
constexpr int kEosCompareBit = 0x1000;

// Both libraries' functions are __stdcall (WINAPI). Their status words are
// int in gpib-32.dll and unsigned long in ni4882.dll: 32 bits either way.
// The count of ibwrt and ibrd is long in gpib-32.dll and size_t in
// ni4882.dll. On x86 both are 32 bits; on x64 the count travels in a 64-bit
// register, of which a long parameter reads the low half, so a count passed
// as size_t (zero-extended) suits both.
struct Ni4882Functions {
    int(WINAPI* ibdev)(int, int, int, int, int, int);
    int(WINAPI* ibonl)(int, int);
    int(WINAPI* ibpad)(int, int);
    int(WINAPI* ibtmo)(int, int);
    int(WINAPI* ibclr)(int);
    int(WINAPI* ibeos)(int, int);
    int(WINAPI* ibconfig)(int, int, int);
    int(WINAPI* ibwrt)(int, const void*, std::size_t);
    int(WINAPI* ibrd)(int, void*, std::size_t);
    int(WINAPI* ibloc)(int);
    int(WINAPI* ibwait)(int, int);
    int(WINAPI* ibrsp)(int, char*);
    int(WINAPI* ThreadIberr)();
    long(WINAPI* ThreadIbcntl)();  // ThreadIbcnt in ni4882.dll
};

HMODULE library_handle = nullptr;
Ni4882Functions functions = {};

template <typename Function>
bool resolve(Function& target, const char* name) {
    FARPROC symbol = GetProcAddress(library_handle, name);
    if (symbol == nullptr) return false;
    // GetProcAddress hands every export out as one function pointer type.
    target = reinterpret_cast<Function>(reinterpret_cast<void*>(symbol));
    return true;
}

template <typename Function>
bool resolve_either(Function& target, const char* name, const char* replacement) {
    return resolve(target, name) || resolve(target, replacement);
}

bool resolve_all() {
    Ni4882Functions& f = functions;
    bool has_config = resolve(f.ibconfig, "ibconfig");
    bool has_pad = resolve(f.ibpad, "ibpad") || has_config;
    bool has_tmo = resolve(f.ibtmo, "ibtmo") || has_config;
    bool has_eos = resolve(f.ibeos, "ibeos") || has_config;
    return has_pad && has_tmo && has_eos && resolve(f.ibdev, "ibdev") &&
           resolve(f.ibonl, "ibonl") && resolve(f.ibclr, "ibclr") && resolve(f.ibwrt, "ibwrt") &&
           resolve(f.ibrd, "ibrd") && resolve(f.ibloc, "ibloc") && resolve(f.ibwait, "ibwait") &&
           resolve(f.ibrsp, "ibrsp") && resolve(f.ThreadIberr, "ThreadIberr") &&
           resolve_either(f.ThreadIbcntl, "ThreadIbcntl", "ThreadIbcnt");
}

void unload() {
    if (library_handle != nullptr) FreeLibrary(library_handle);
    library_handle = nullptr;
    functions = {};
}

HMODULE load_from_system_folder(const char* name) {
    HMODULE handle = LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (handle != nullptr || GetLastError() != ERROR_INVALID_PARAMETER) return handle;
    // Windows 7 without KB2533623 knows no LOAD_LIBRARY_SEARCH_ flags: name
    // the file in the system folder instead.
    char path[MAX_PATH + 1] = {};
    UINT folder_length = GetSystemDirectoryA(path, MAX_PATH);
    std::size_t name_length = std::strlen(name);
    if (folder_length == 0 || folder_length + 1 + name_length > MAX_PATH) return nullptr;
    path[folder_length] = '\\';
    std::memcpy(path + folder_length + 1, name, name_length + 1);
    return LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// A bare file name is looked up in the system folder like the defaults; a
// path is made absolute and names exactly one file.
HMODULE load_configured() {
    const char* configured = configured_gpib_library_path();
    if (std::strpbrk(configured, "\\/:") == nullptr) {
        return load_from_system_folder(configured);
    }
    char full_path[kMaxLibraryPath + 1] = {};
    DWORD length = GetFullPathNameA(configured, sizeof full_path, full_path, nullptr);
    if (length == 0 || length >= sizeof full_path) return nullptr;
    // The altered search order looks for the library's own dependencies in
    // its folder, not in the program's.
    return LoadLibraryExA(full_path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

HMODULE load_default() {
    for (const char* name : kDefaultLibraries) {
        HMODULE handle = load_from_system_folder(name);
        if (handle != nullptr) return handle;
    }
    return nullptr;
}

bool ensure_loaded() {
    if (library_handle != nullptr) return true;
    // A missing or broken library must end the call with a status, never
    // with a message box on a test station nobody watches.
    DWORD previous_mode = 0;
    BOOL mode_set =
        SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous_mode);
    library_handle = configured_gpib_library_path()[0] != '\0' ? load_configured() : load_default();
    if (mode_set) SetThreadErrorMode(previous_mode, nullptr);
    if (library_handle == nullptr) return false;
    if (!resolve_all()) unload();
    return library_handle != nullptr;
}

int set_eos(int ud, int eos) {
    if (functions.ibeos != nullptr) return functions.ibeos(ud, eos);
    struct Setting {
        int option;
        int value;
    };
    const Setting settings[] = {
        {.option = kIbcEosChar, .value = eos & kEosCharMask},
        {.option = kIbcEosRead, .value = (eos & kEosReadBit) != 0 ? 1 : 0},
        {.option = kIbcEosWrite, .value = (eos & kEosWriteBit) != 0 ? 1 : 0},
        {.option = kIbcEosCompare, .value = (eos & kEosCompareBit) != 0 ? 1 : 0},
    };
    int ibsta = 0;
    for (const Setting& setting : settings) {
        ibsta = functions.ibconfig(ud, setting.option, setting.value);
        if (bus_call_failed(ibsta)) break;
    }
    return ibsta;
}

std::size_t as_count(long count) {
    return count > 0 ? static_cast<std::size_t>(count) : 0;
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
        if (!ensure_loaded()) return kIbstaErr;
        return functions.ibpad != nullptr ? functions.ibpad(ud, pad)
                                          : functions.ibconfig(ud, kIbcPad, pad);
    }
    int ibtmo(int ud, int tmo) override {
        if (!ensure_loaded()) return kIbstaErr;
        return functions.ibtmo != nullptr ? functions.ibtmo(ud, tmo)
                                          : functions.ibconfig(ud, kIbcTmo, tmo);
    }
    int ibclr(int ud) override { return ensure_loaded() ? functions.ibclr(ud) : kIbstaErr; }
    int ibeos(int ud, int eos) override { return ensure_loaded() ? set_eos(ud, eos) : kIbstaErr; }
    int ibwrt(int ud, const void* data, long count) override {
        return ensure_loaded() ? functions.ibwrt(ud, data, as_count(count)) : kIbstaErr;
    }
    int ibrd(int ud, void* buffer, long count) override {
        return ensure_loaded() ? functions.ibrd(ud, buffer, as_count(count)) : kIbstaErr;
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
