#include "meter/test_object.h"

namespace tovrin::sim {

void TestObject::set_noise(double relative, std::uint32_t seed) {
    noise_relative_ = relative;
    generator_.seed(seed);
}

double TestObject::sample_resistance() {
    if (noise_relative_ <= 0.0) return resistance_ohm;
    std::normal_distribution<double> noise(0.0, noise_relative_ * resistance_ohm);
    return resistance_ohm + noise(generator_);
}

}  // namespace tovrin::sim
