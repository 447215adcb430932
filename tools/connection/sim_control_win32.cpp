// Finding and loading the simulated meter's GPIB front on Windows:
// tovrin_simgpib.dll beside this program, loaded by its absolute path (never
// through the search order) so that it is the very file the driver loads.
#include <windows.h>

#include <string>

#include "connection/sim_control.h"

namespace tovrin::cli {

namespace {

constexpr wchar_t kLibraryName[] = L"tovrin_simgpib.dll";
// Long enough for the longest path the system hands out.
constexpr DWORD kLongestPath = 32768;

std::wstring program_folder() {
    std::wstring path(kLongestPath, L'\0');
    DWORD length = GetModuleFileNameW(nullptr, path.data(), kLongestPath);
    if (length == 0 || length >= kLongestPath) return L".";
    path.resize(length);
    std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

std::wstring library_path() {
    return program_folder() + L"\\" + kLibraryName;
}

// The driver takes the path in the ANSI code page; empty when the folder's
// name cannot be spelt there.
std::string to_ansi(const std::wstring& text) {
    BOOL lossy = FALSE;
    int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), -1, nullptr, 0,
                                   nullptr, &lossy);
    if (size <= 0 || lossy) return {};
    std::string converted(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), -1, converted.data(), size,
                        nullptr, &lossy);
    converted.resize(static_cast<std::size_t>(size - 1));
    return converted;
}

template <typename Function>
Function find(HMODULE library, const char* name) {
    // GetProcAddress hands every export out as one function pointer type.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace

std::string simulated_gpib_library_path() {
    return to_ansi(library_path());
}

bool SimControl::load(const std::string& path, int address, std::string& error) {
    if (path.empty()) {
        error =
            "the program's folder has a name the ANSI code page cannot spell; "
            "move tovrin.exe and tovrin_simgpib.dll to another folder";
        return false;
    }
    // The wide path: the same file as path, without a second conversion.
    HMODULE library =
        LoadLibraryExW(library_path().c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (library == nullptr) {
        error = "cannot load the simulated meter " + path + ": Windows error " +
                std::to_string(GetLastError());
        return false;
    }
    handle_ = library;
    LibraryFunctions functions{
        .set_resistance = find<int (*)(int, double)>(library, "tovrin_sim_set_resistance"),
        .set_temperature = find<int (*)(int, double)>(library, "tovrin_sim_set_temperature"),
        .set_time_scale = find<int (*)(double)>(library, "tovrin_sim_set_time_scale"),
        .message_count = find<int (*)(int)>(library, "tovrin_sim_message_count"),
        .message = find<int (*)(int, int, char*, int)>(library, "tovrin_sim_message"),
        .set_present = find<int (*)(int, int)>(library, "tovrin_sim_set_present"),
    };
    return bind_library(functions, address, path, error);
}

}  // namespace tovrin::cli
