#include "sim_control.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <string>

namespace tovrin::cli {

std::string simulated_gpib_library_path() {
    char executable[PATH_MAX] = {};
    ssize_t length = readlink("/proc/self/exe", executable, sizeof executable - 1);
    std::string self = length > 0 ? std::string(executable, static_cast<std::size_t>(length))
                                  : std::string("./tovrin");
    std::string bin_dir = self.substr(0, self.find_last_of('/'));
    std::string prefix = bin_dir.substr(0, bin_dir.find_last_of('/'));
    for (const char* libdir : {"/lib/", "/lib64/", "/lib/x86_64-linux-gnu/"}) {
        std::string candidate = prefix + libdir + "libtovrin_simgpib.so";
        if (access(candidate.c_str(), R_OK) == 0) return candidate;
    }
    return prefix + "/lib/libtovrin_simgpib.so";
}

bool SimControl::load(const std::string& path, std::string& error) {
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* reason = dlerror();
        error = "cannot load the simulated meter " + path + ": " + (reason ? reason : "?");
        return false;
    }
    auto set_resistance =
        reinterpret_cast<int (*)(int, double)>(dlsym(handle_, "tovrin_sim_set_resistance"));
    auto set_temperature =
        reinterpret_cast<int (*)(int, double)>(dlsym(handle_, "tovrin_sim_set_temperature"));
    auto set_time_scale =
        reinterpret_cast<int (*)(double)>(dlsym(handle_, "tovrin_sim_set_time_scale"));
    if (set_resistance == nullptr || set_temperature == nullptr || set_time_scale == nullptr) {
        error = path + " has no simulated-meter control interface";
        return false;
    }
    bind(Backend{
        .set_resistance = [set_resistance](int a,
                                           double ohm) { return set_resistance(a, ohm) == 0; },
        .set_temperature = [set_temperature](int a,
                                             double c) { return set_temperature(a, c) == 0; },
        .set_time_scale = [set_time_scale](double factor) { return set_time_scale(factor) == 0; },
    });
    return true;
}

bool SimControl::set_resistance(int address, double ohm) const {
    return backend_.set_resistance && backend_.set_resistance(address, ohm);
}

bool SimControl::set_temperature(int address, double celsius) const {
    return backend_.set_temperature && backend_.set_temperature(address, celsius);
}

bool SimControl::set_time_scale(double factor) const {
    return backend_.set_time_scale && backend_.set_time_scale(factor);
}

}  // namespace tovrin::cli
