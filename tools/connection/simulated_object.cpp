/*
 * Refuses a test object given without the simulated meter, and otherwise passes its values to the
 * meter's controls.
 */
#include "connection/simulated_object.h"

#include <iostream>

namespace tovrin::cli {

bool check_simulated_object(const Session& session, const SimulatedObject& object) {
    // NaN never compares equal, hence isnan(); a temperature of 0 counts as set, a resistance of 0
    // does not.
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
