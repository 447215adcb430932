// The environment on Linux and other POSIX systems: dlopen for libraries,
// stat and access for devices, the process's groups for the permission.
#include <dlfcn.h>
#include <glob.h>
#include <grp.h>
#include <limits.h>
#include <link.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "connection/program_folder.h"
#include "info/environment_probe.h"
#include "info/gpib_required_calls.h"
#include "tovrin.h"

namespace tovrin::cli {

namespace {

// The driver's default, loaded through the normal loader search.
constexpr char kGpibLibrary[] = "libgpib.so.0";
const char* const kOtherSerialPatterns[] = {"/dev/ttyUSB*", "/dev/ttyACM*", "/dev/serial/by-id/*"};

std::string real_path(const std::string& path) {
    char resolved[PATH_MAX] = {};
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

std::string dl_error_text() {
    const char* text = dlerror();
    return text != nullptr ? text : "cannot be opened";
}

// Opens path as the driver does (RTLD_NOW), fills in where it came from and
// what it lacks, and closes it again.
LibraryProbe probe_loaded(const std::string& name, const std::vector<std::string>& also) {
    LibraryProbe probe{.name = name};
    dlerror();
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        probe.error = dl_error_text();
        return probe;
    }
    probe.found = true;
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr) {
        probe.path = real_path(map->l_name);
    }
    auto exports = [handle](const char* symbol) { return dlsym(handle, symbol) != nullptr; };
    probe.missing = missing_gpib_calls(exports, false);
    for (const std::string& symbol : also) {
        if (!exports(symbol.c_str())) probe.missing.push_back(symbol);
    }
    dlclose(handle);
    return probe;
}

std::string mode_text(mode_t mode) {
    std::string text = S_ISCHR(mode) ? "c" : S_ISDIR(mode) ? "d" : S_ISLNK(mode) ? "l" : "-";
    const char letters[] = "rwxrwxrwx";
    for (int bit = 0; bit < 9; ++bit) {
        text += (mode & (0400u >> bit)) != 0 ? letters[bit] : '-';
    }
    return text;
}

bool process_has_group(gid_t group) {
    if (getegid() == group) return true;
    int count = getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    count = getgroups(count, groups.data());
    for (int index = 0; index < count; ++index) {
        if (groups[static_cast<std::size_t>(index)] == group) return true;
    }
    return false;
}

// Whether the group's entry lists this user: then a new login gets it.
bool group_lists_user(const group* entry) {
    const passwd* user = getpwuid(getuid());
    if (entry == nullptr || user == nullptr || entry->gr_mem == nullptr) return false;
    for (char** member = entry->gr_mem; *member != nullptr; ++member) {
        if (std::strcmp(*member, user->pw_name) == 0) return true;
    }
    return false;
}

}  // namespace

std::string driver_library_file() {
    Dl_info info{};
    // Any function of the driver names its file.
    if (dladdr(reinterpret_cast<void*>(&tovrin_revision_query), &info) == 0 ||
        info.dli_fname == nullptr) {
        return {};
    }
    return real_path(info.dli_fname);
}

std::vector<LibraryProbe> probe_gpib_libraries() {
    return {probe_loaded(kGpibLibrary, {})};
}

std::string gpib_install_advice() {
    return "install linux-gpib's user library (it provides libgpib.so.0, with the kernel module "
           "for the interface board) or a vendor's NI-488.2 for Linux";
}

LibraryProbe probe_library_file(const std::string& path, const std::vector<std::string>& also) {
    return probe_loaded(path, also);
}

std::string default_serial_device(int port) {
    return "/dev/ttyS" + std::to_string(port - 1);
}

SerialDeviceProbe probe_serial_device(int port, const std::string& device, bool mapped) {
    SerialDeviceProbe probe{.port = port, .device = device, .mapped = mapped};
    struct stat status {};
    if (stat(device.c_str(), &status) != 0) {
        if (errno != ENOENT) probe.error = std::strerror(errno);
        return probe;
    }
    probe.exists = true;
    probe.character_device = S_ISCHR(status.st_mode);
    probe.mode = mode_text(status.st_mode);
    const passwd* owner = getpwuid(status.st_uid);
    probe.owner = owner != nullptr ? owner->pw_name : std::to_string(status.st_uid);
    const group* entry = getgrgid(status.st_gid);
    probe.group = entry != nullptr ? entry->gr_name : std::to_string(status.st_gid);
    probe.may_open = access(device.c_str(), R_OK | W_OK) == 0;
    probe.in_group = process_has_group(status.st_gid);
    probe.group_listed = group_lists_user(entry);
    return probe;
}

std::vector<std::string> other_serial_devices() {
    std::vector<std::string> devices;
    for (const char* pattern : kOtherSerialPatterns) {
        glob_t found{};
        if (glob(pattern, 0, nullptr, &found) == 0) {
            for (std::size_t index = 0; index < found.gl_pathc; ++index) {
                std::string path = found.gl_pathv[index];
                std::string target = real_path(path);
                devices.push_back(target == path ? path : path + " -> " + target);
            }
        }
        globfree(&found);
    }
    return devices;
}

std::string serial_access_advice(const SerialDeviceProbe& probe) {
    if (!probe.exists || probe.may_open || getuid() == 0) return {};
    if (probe.in_group)
        return "the group " + probe.group + " may not read and write it: " + probe.mode +
               " (ask who set up the device)";
    if (probe.group_listed) {
        return "you are in group " + probe.group + " but this login is not yet: log in again";
    }
    return "sudo usermod -aG " + probe.group + " $USER, then log in again";
}

std::string simulator_server_path() {
    return program_folder() + "/tovrin-sim";
}

bool file_exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

}  // namespace tovrin::cli
