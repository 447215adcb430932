// The simulated meter as the tool uses it: where its GPIB front lives (in
// ../lib beside the tool; on Windows beside tovrin.exe) and its control
// interface (the test object, the time scale, the messages received) for
// the one meter the session talks to, backed either by that library file,
// the same one the driver loads, or by a meter in this process (the serial
// front started for --serial).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tovrin::cli {

// Absolute path of the simulated meter's GPIB front: libtovrin_simgpib.so
// in this executable's ../lib, tovrin_simgpib.dll in its own folder.
// sim_control_posix.cpp and sim_control_win32.cpp find and load it.
std::string simulated_gpib_library_path();

class SimControl {
public:
    // What each control does; a missing one fails.
    struct Backend {
        std::function<bool(double ohm)> set_resistance;
        std::function<bool(double celsius)> set_temperature;
        std::function<bool(double factor)> set_time_scale;
        std::function<std::vector<std::string>()> received;
        // Whether a device answers at a GPIB address (the GPIB front only).
        std::function<bool(int address, bool present)> set_present;
    };

    // Loads the control interface from path for the meter at a GPIB
    // address; false (with a message) if absent.
    bool load(const std::string& path, int address, std::string& error);
    // Acts through backend instead, such as an in-process meter.
    void bind(Backend backend) { backend_ = std::move(backend); }

    bool set_resistance(double ohm) const;
    bool set_temperature(double celsius) const;
    bool set_time_scale(double factor) const;
    // The program messages the meter received, in order, line feed included.
    std::vector<std::string> received() const;
    // Puts a device at a GPIB address of the front or takes it off the bus
    // (any address, not only the session's); false where there is no bus.
    bool set_present(int address, bool present) const;

private:
    // The control calls as the library exports them (plain C).
    struct LibraryFunctions {
        int (*set_resistance)(int, double);
        int (*set_temperature)(int, double);
        int (*set_time_scale)(double);
        int (*message_count)(int);
        int (*message)(int, int, char*, int);
        int (*set_present)(int, int);  // optional: only set_present() needs it
    };
    // Binds functions for address; false (with a message) if one is missing.
    bool bind_library(const LibraryFunctions& functions, int address, const std::string& path,
                      std::string& error);

    void* handle_ = nullptr;
    Backend backend_;
};

}  // namespace tovrin::cli
