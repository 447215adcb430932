// The simulated test object on a meter's terminals: its resistance and its
// temperature, set from the control interface. Readings are exact unless
// noise was switched on with a seed, so that tests can compare them.
#pragma once

#include <cstdint>
#include <random>

namespace tovrin::sim {

class TestObject {
public:
    static constexpr double kDefaultResistanceOhm = 1.234567e-3;
    static constexpr double kDefaultTemperatureCelsius = 23.0;

    double resistance_ohm = kDefaultResistanceOhm;
    double temperature_celsius = kDefaultTemperatureCelsius;

    // Gaussian noise with a standard deviation of relative times the
    // resistance, from a generator seeded with seed; relative 0 is exact.
    void set_noise(double relative, std::uint32_t seed);
    // The resistance as one conversion sees it.
    double sample_resistance();

private:
    double noise_relative_ = 0.0;
    std::mt19937 generator_;
};

}  // namespace tovrin::sim
