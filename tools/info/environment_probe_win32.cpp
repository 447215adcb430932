// The environment on Windows: the NI-488.2 library from the system folder
// as the driver loads it, the COM ports the system knows (QueryDosDevice),
// and the files beside this program.
#include <windows.h>

#include <string>
#include <vector>

#include "connection/program_folder.h"
#include "info/environment_probe.h"
#include "info/gpib_required_calls.h"
#include "tovrin.h"

namespace tovrin::cli {

namespace {

// The driver's defaults, in its order, from the system folder only.
const char* const kGpibLibraries[] = {"ni4882.dll", "gpib-32.dll"};
constexpr DWORD kLongestPath = 32768;
constexpr DWORD kDeviceTargetSize = 4096;

// The number comes first, so the text is usable even when the system has no message for the code:
// a failed FormatMessageA returns 0 and only "error 126" is left.
std::string system_error_text(DWORD error) {
    char message[512] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, message, sizeof message, nullptr);
    // System messages usually end in a line break, which would split a report line; "Not
    // found.\r\n" becomes "Not found.". The length test stops the loop before it reads in front of
    // the buffer.
    while (length > 0 && (message[length - 1] == '\r' || message[length - 1] == '\n' ||
                          message[length - 1] == ' ')) {
        message[--length] = '\0';
    }
    std::string text = "error " + std::to_string(error);
    return length > 0 ? text + ": " + message : text;
}

std::string module_file(HMODULE module) {
    std::string path(kLongestPath, '\0');
    DWORD length = GetModuleFileNameA(module, path.data(), kLongestPath);
    // GetModuleFileNameA returns 0 on failure and the full buffer size when it had to cut the
    // path, so both give an empty string instead of a wrong path.
    if (length == 0 || length >= kLongestPath) return {};
    path.resize(length);
    return path;
}

// Takes over the reference held by module and releases it, so callers must not use the handle
// afterwards. A null module yields only the name and the error text.
LibraryProbe probe_module(const std::string& name, HMODULE module, DWORD error,
                          const std::vector<std::string>& also) {
    LibraryProbe probe{.name = name};
    if (module == nullptr) {
        probe.error = system_error_text(error);
        return probe;
    }
    probe.found = true;
    probe.path = module_file(module);
    auto exports = [module](const char* symbol) {
        return GetProcAddress(module, symbol) != nullptr;
    };
    probe.missing = missing_gpib_calls(exports, true);
    for (const std::string& symbol : also) {
        if (!exports(symbol.c_str())) probe.missing.push_back(symbol);
    }
    // The path and the exports are read from the loaded module, so it may be freed only after
    // both.
    FreeLibrary(module);
    return probe;
}

}  // namespace

std::string driver_library_file() {
    HMODULE module = nullptr;
    // Any function of the driver names its file.
    if (!GetModuleHandleExA(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCSTR>(reinterpret_cast<void*>(&tovrin_revision_query)), &module)) {
        return {};
    }
    return module_file(module);
}

std::vector<LibraryProbe> probe_gpib_libraries() {
    std::vector<LibraryProbe> probes;
    for (const char* name : kGpibLibraries) {
        // The results keep the order of kGpibLibraries, which gather_environment relies on to find
        // the library the driver takes.
        HMODULE module = LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        probes.push_back(probe_module(name, module, module == nullptr ? GetLastError() : 0, {}));
    }
    return probes;
}

std::string gpib_install_advice() {
    return "install the NI-488.2 runtime (it puts ni4882.dll in the system folder)";
}

LibraryProbe probe_library_file(const std::string& path, const std::vector<std::string>& also) {
    // The flag makes Windows look for the library's own dependencies in its folder first; it is
    // defined only for an absolute path.
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    return probe_module(path, module, module == nullptr ? GetLastError() : 0, also);
}

std::string default_serial_device(int port) {
    return "\\\\.\\COM" + std::to_string(port);
}

SerialDeviceProbe probe_serial_device(int port, const std::string& device, bool mapped) {
    SerialDeviceProbe probe{.port = port, .device = device, .mapped = mapped};
    // \\.\COMn names the DOS device COMn; anything else is looked at as a file.
    std::string prefix = "\\\\.\\";
    std::string dos_name =
        device.compare(0, prefix.size(), prefix) == 0 ? device.substr(prefix.size()) : device;
    char target[kDeviceTargetSize] = {};
    // Asks for the name's mapping without opening the port, so a port another program holds is
    // still found.
    if (QueryDosDeviceA(dos_name.c_str(), target, kDeviceTargetSize) != 0) {
        probe.exists = true;
        probe.character_device = true;
        probe.mode = target;  // the system's device: \Device\Serial0
        return probe;
    }
    DWORD error = GetLastError();
    // An unknown name is an ordinary answer and leaves the error empty, which the report words as
    // a port that does not exist. Other failures keep their text.
    if (error != ERROR_FILE_NOT_FOUND) probe.error = system_error_text(error);
    return probe;
}

std::vector<std::string> other_serial_devices() {
    std::vector<std::string> devices;
    // Starts at 5 because gather_environment probes COM1 to COM4 one by one.
    for (int number = 5; number <= 32; ++number) {
        std::string name = "COM" + std::to_string(number);
        char target[kDeviceTargetSize] = {};
        if (QueryDosDeviceA(name.c_str(), target, kDeviceTargetSize) != 0) {
            devices.push_back("\\\\.\\" + name + " -> " + target);
        }
    }
    return devices;
}

// Windows has no advice to give; the empty string makes both report forms leave out the fix entry.
std::string serial_access_advice(const SerialDeviceProbe&) {
    return {};
}

std::string simulator_server_path() {
    return program_folder() + "\\tovrin-sim.exe";
}

bool file_exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace tovrin::cli
