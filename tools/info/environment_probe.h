// What `tovrin info` looks at on this system, one function per question:
// the driver's own file, the NI-488.2 library the driver would load, the
// COM ports' devices and the simulated meter's files. Loading a library to
// look at it is all they do: nothing reaches a bus or a line.
// environment_probe_posix.cpp and environment_probe_win32.cpp answer them.
#pragma once

#include <string>
#include <vector>

namespace tovrin::cli {

struct LibraryProbe {
    std::string name = {};  // as the driver asks for it: "libgpib.so.0"
    bool found = false;
    std::string path = {};                  // the file that was loaded
    std::string error = {};                 // why it was not, in the system's words
    std::vector<std::string> missing = {};  // required calls it lacks
};

struct SerialDeviceProbe {
    int port = 0;  // COM port 1..4
    std::string device = {};
    bool mapped = false;  // named with --device
    bool exists = false;
    std::string error = {};  // why it could not be looked at
    bool character_device = false;
    std::string owner = {};  // POSIX only, as are the ones below
    std::string group = {};
    std::string mode = {};      // "crw-rw----"
    bool may_open = false;      // read and write access for this user
    bool in_group = false;      // this login has the device's group
    bool group_listed = false;  // the group lists this user (login again to get it)
};

// The driver library file this tool uses, as loaded; empty when unknown.
std::string driver_library_file();

// The operating system and its version, as the system tells them:
// "Linux 6.1.0-18-amd64 x86_64 (Debian GNU/Linux 12 (bookworm))",
// "Windows 10.0.19045 (Windows 10 Pro 22H2)".
std::string operating_system();

// The libraries the driver tries, in its order (Windows: ni4882.dll, then
// gpib-32.dll; the first that loads is used).
std::vector<LibraryProbe> probe_gpib_libraries();

// What to install when no NI-488.2 library was found.
std::string gpib_install_advice();

// A library file by path, with the required calls and the named ones
// (the simulated meter's control interface) looked up.
LibraryProbe probe_library_file(const std::string& path, const std::vector<std::string>& also);

// The device COM port 1..4 maps to by default.
std::string default_serial_device(int port);
SerialDeviceProbe probe_serial_device(int port, const std::string& device, bool mapped);
// Other serial devices present that --device can name.
std::vector<std::string> other_serial_devices();
// What to do when the user may not open a device (empty when nothing helps).
std::string serial_access_advice(const SerialDeviceProbe& probe);

// tovrin-sim beside this program.
std::string simulator_server_path();
bool file_exists(const std::string& path);

}  // namespace tovrin::cli
