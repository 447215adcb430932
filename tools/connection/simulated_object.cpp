#include "connection/simulated_object.h"

#include <iostream>

#include "command_line/value_checks.h"

namespace tovrin::cli {

void add_simulated_object_options(CLI::App& command, double& resistance_ohm) {
    command
        .add_option("--resistance", resistance_ohm,
                    "with --sim: the test object's resistance in ohms")
        ->transform(positive_real());
}

void add_simulated_temperature_option(CLI::App& command, double& celsius) {
    command
        .add_option("--object-temperature", celsius,
                    "with --sim: the test object's temperature in degrees Celsius")
        ->transform(finite_real());
}

bool check_simulated_object(const Session& session, const SimulatedObject& object) {
    bool set = object.resistance_ohm > 0.0 || !std::isnan(object.temperature_celsius);
    if (!set || session.options().simulated) return true;
    std::cerr << "tovrin: --resistance and --object-temperature set the simulated meter's test "
                 "object: they need --sim\n";
    return false;
}

void set_simulated_object(Session& session, const SimulatedObject& object) {
    const SimControl* sim = session.sim();
    if (sim == nullptr) return;
    if (object.resistance_ohm > 0.0) sim->set_resistance(object.resistance_ohm);
    if (!std::isnan(object.temperature_celsius)) sim->set_temperature(object.temperature_celsius);
}

}  // namespace tovrin::cli
