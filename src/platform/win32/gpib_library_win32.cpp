// The NI-488.2 library on Windows: ni4882.dll, else the older gpib-32.dll,
// from the system folder only, or exactly the file named with
// tovrin_platform_gpib_library. The calls handed to the driver are adapters
// over the library's own functions.
//
// The two generations export different sets: ni4882.dll has ibpad, ibtmo
// and ibeos only as ibconfig options and ThreadIbcnt in place of
// ThreadIbcntl. Each such function falls back to its replacement; a library
// that lacks a function with no replacement is not used.
#include <windows.h>

#include <cstddef>
#include <cstring>

#include "gpib/gpib_library.h"

namespace tovrin::platform {

namespace {

using gpib::append_load_failure;
using gpib::bus_call_failed;
using gpib::GpibLibraryCalls;
using gpib::kMaxLibraryPath;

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

// The first function the library lacks, with its replacement if it has one,
// or nullptr when nothing is missing.
const char* first_missing() {
    Ni4882Functions& f = functions;
    bool has_config = resolve(f.ibconfig, "ibconfig");
    if (!resolve(f.ibdev, "ibdev")) return "ibdev";
    if (!resolve(f.ibonl, "ibonl")) return "ibonl";
    if (!resolve(f.ibpad, "ibpad") && !has_config) return "ibpad, nor ibconfig";
    if (!resolve(f.ibtmo, "ibtmo") && !has_config) return "ibtmo, nor ibconfig";
    if (!resolve(f.ibclr, "ibclr")) return "ibclr";
    if (!resolve(f.ibeos, "ibeos") && !has_config) return "ibeos, nor ibconfig";
    if (!resolve(f.ibwrt, "ibwrt")) return "ibwrt";
    if (!resolve(f.ibrd, "ibrd")) return "ibrd";
    if (!resolve(f.ibloc, "ibloc")) return "ibloc";
    if (!resolve(f.ibwait, "ibwait")) return "ibwait";
    if (!resolve(f.ibrsp, "ibrsp")) return "ibrsp";
    if (!resolve(f.ThreadIberr, "ThreadIberr")) return "ThreadIberr";
    if (!resolve_either(f.ThreadIbcntl, "ThreadIbcntl", "ThreadIbcnt")) {
        return "ThreadIbcntl, nor ThreadIbcnt";
    }
    return nullptr;
}

// ": error <n>: <the system's message>", after the file named, for the
// error GetLastError gave right after the failure.
void explain_system_error(DWORD error, char* why, std::size_t why_size) {
    append_load_failure(why, why_size, ": error ");
    append_load_failure(why, why_size, static_cast<unsigned long>(error));
    char message[256] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, message, sizeof message, nullptr);
    // The system ends its messages with CR LF.
    while (length > 0 && (message[length - 1] == '\r' || message[length - 1] == '\n' ||
                          message[length - 1] == ' ')) {
        message[--length] = '\0';
    }
    if (length == 0) return;
    append_load_failure(why, why_size, ": ");
    append_load_failure(why, why_size, message);
}

HMODULE load_from_system_folder(const char* name, char* why, std::size_t why_size) {
    HMODULE handle = LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (handle != nullptr) return handle;
    DWORD error = GetLastError();
    if (error != ERROR_INVALID_PARAMETER) {
        append_load_failure(why, why_size, name);
        append_load_failure(why, why_size, " in the system folder");
        explain_system_error(error, why, why_size);
        return nullptr;
    }
    // Windows 7 without KB2533623 knows no LOAD_LIBRARY_SEARCH_ flags: name
    // the file in the system folder instead.
    char path[MAX_PATH + 1] = {};
    UINT folder_length = GetSystemDirectoryA(path, MAX_PATH);
    std::size_t name_length = std::strlen(name);
    if (folder_length == 0 || folder_length + 1 + name_length > MAX_PATH) {
        append_load_failure(why, why_size, name);
        append_load_failure(why, why_size, ": no path to it in the system folder");
        return nullptr;
    }
    path[folder_length] = '\\';
    std::memcpy(path + folder_length + 1, name, name_length + 1);
    handle = LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (handle == nullptr) {
        DWORD load_error = GetLastError();
        append_load_failure(why, why_size, path);
        explain_system_error(load_error, why, why_size);
    }
    return handle;
}

// A bare file name is looked up in the system folder like the defaults; a
// path is made absolute and names exactly one file.
HMODULE load_configured(const char* configured, char* why, std::size_t why_size) {
    if (std::strpbrk(configured, "\\/:") == nullptr) {
        return load_from_system_folder(configured, why, why_size);
    }
    char full_path[kMaxLibraryPath + 1] = {};
    DWORD length = GetFullPathNameA(configured, sizeof full_path, full_path, nullptr);
    if (length == 0 || length >= sizeof full_path) {
        append_load_failure(why, why_size, configured);
        append_load_failure(why, why_size, ": no full path for it");
        return nullptr;
    }
    // The altered search order looks for the library's own dependencies in
    // its folder, not in the program's.
    HMODULE handle = LoadLibraryExA(full_path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (handle == nullptr) {
        DWORD error = GetLastError();
        append_load_failure(why, why_size, full_path);
        explain_system_error(error, why, why_size);
    }
    return handle;
}

// The reasons of both defaults, one after the other: "...; ...".
HMODULE load_default(char* why, std::size_t why_size) {
    const char* separator = "";
    for (const char* name : kDefaultLibraries) {
        append_load_failure(why, why_size, separator);
        HMODULE handle = load_from_system_folder(name, why, why_size);
        if (handle != nullptr) return handle;
        separator = "; ";
    }
    return nullptr;
}

// The portable calls over the library's __stdcall functions: the
// ibconfig fallbacks and the count conversion are made here.
int call_ibdev(int board, int pad, int sad, int tmo, int send_eoi, int eos) {
    return functions.ibdev(board, pad, sad, tmo, send_eoi, eos);
}

int call_ibonl(int ud, int online) {
    return functions.ibonl(ud, online);
}

int call_ibpad(int ud, int pad) {
    if (functions.ibpad != nullptr) return functions.ibpad(ud, pad);
    return functions.ibconfig(ud, kIbcPad, pad);
}

int call_ibtmo(int ud, int tmo) {
    if (functions.ibtmo != nullptr) return functions.ibtmo(ud, tmo);
    return functions.ibconfig(ud, kIbcTmo, tmo);
}

int call_ibclr(int ud) {
    return functions.ibclr(ud);
}

int call_ibeos(int ud, int eos) {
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

int call_ibwrt(int ud, const void* data, long count) {
    return functions.ibwrt(ud, data, as_count(count));
}

int call_ibrd(int ud, void* buffer, long count) {
    return functions.ibrd(ud, buffer, as_count(count));
}

int call_ibloc(int ud) {
    return functions.ibloc(ud);
}

int call_ibwait(int ud, int mask) {
    return functions.ibwait(ud, mask);
}

int call_ibrsp(int ud, char* status_byte) {
    return functions.ibrsp(ud, status_byte);
}

int call_iberr() {
    return functions.ThreadIberr();
}

long call_ibcntl() {
    return functions.ThreadIbcntl();
}

const GpibLibraryCalls kCalls = {
    .ibdev = call_ibdev,
    .ibonl = call_ibonl,
    .ibpad = call_ibpad,
    .ibtmo = call_ibtmo,
    .ibclr = call_ibclr,
    .ibeos = call_ibeos,
    .ibwrt = call_ibwrt,
    .ibrd = call_ibrd,
    .ibloc = call_ibloc,
    .ibwait = call_ibwait,
    .ibrsp = call_ibrsp,
    .iberr = call_iberr,
    .ibcntl = call_ibcntl,
};

void unload() {
    if (library_handle != nullptr) FreeLibrary(library_handle);
    library_handle = nullptr;
    functions = {};
}

const GpibLibraryCalls* load(const char* configured_path, char* why, std::size_t why_size) {
    unload();
    // A missing or broken library must end the call with a status, never
    // with a message box on a test station nobody watches.
    DWORD previous_mode = 0;
    BOOL mode_set =
        SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous_mode);
    library_handle = configured_path[0] != '\0' ? load_configured(configured_path, why, why_size)
                                                : load_default(why, why_size);
    if (mode_set) SetThreadErrorMode(previous_mode, nullptr);
    if (library_handle == nullptr) return nullptr;
    const char* missing = first_missing();
    if (missing == nullptr) return &kCalls;
    char file[kMaxLibraryPath + 1] = {};
    GetModuleFileNameA(library_handle, file, sizeof file - 1);
    append_load_failure(why, why_size, file);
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
