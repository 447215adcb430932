#include "sim_control.h"

namespace tovrin::cli {

bool SimControl::bind_library(const LibraryFunctions& functions, const std::string& path,
                              std::string& error) {
    if (functions.set_resistance == nullptr || functions.set_temperature == nullptr ||
        functions.set_time_scale == nullptr) {
        error = path + " has no simulated-meter control interface";
        return false;
    }
    bind(Backend{
        .set_resistance = [f = functions.set_resistance](int a,
                                                         double ohm) { return f(a, ohm) == 0; },
        .set_temperature = [f = functions.set_temperature](int a,
                                                           double c) { return f(a, c) == 0; },
        .set_time_scale = [f = functions.set_time_scale](double factor) { return f(factor) == 0; },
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
