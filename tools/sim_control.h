// The simulated meter as the tool uses it: where its GPIB front lives (beside
// the tool, in ../lib) and its control interface (the test object), reached
// through the same library file the driver loads.
#pragma once

#include <string>

namespace tovrin::cli {

// Absolute path of libtovrin_simgpib.so next to this executable's ../lib.
std::string simulated_gpib_library_path();

class SimControl {
public:
    // Loads the control interface from path; false (with a message) if absent.
    bool load(const std::string& path, std::string& error);
    bool set_resistance(int address, double ohm) const;
    bool set_temperature(int address, double celsius) const;
    bool set_time_scale(double factor) const;

private:
    void* handle_ = nullptr;
    int (*set_resistance_)(int, double) = nullptr;
    int (*set_temperature_)(int, double) = nullptr;
    int (*set_time_scale_)(double) = nullptr;
};

}  // namespace tovrin::cli
