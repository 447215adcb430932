// Temperature correction: ten temperature coefficients, the manual
// temperature or automatic compensation from the meter's sensor (the test
// object's temperature), and the correction switch. While it is on, every
// reading is referred to 20 °C with the coefficient loaded last:
//
//     R20 = R / (1 + alpha * (T - 20 °C)),  alpha = ppm/K * 1e-6
//
// The command set has no selection of a coefficient of its own: loading
// one (:SENS:CORR:TCOM:TCO<n>) is what puts it in use.
#pragma once

#include <array>

#include "meter/meter_module.h"
#include "meter/reading.h"

namespace tovrin::sim {

struct CorrectionSettings {
    static constexpr int kCoefficientCount = 10;

    std::array<int, kCoefficientCount> coefficients_ppm_per_kelvin{};  // all 0 at *RST
    int coefficient_in_use = 0;  // index of the one loaded last; TCO1 at *RST
    bool correcting = false;
    bool automatic = false;
    double manual_celsius = 20.0;
};

class CorrectionModule final : public MeterModule {
public:
    void register_commands(CommandTree& tree) override;
    void reset(Meter& meter) override;
    void process_reading(Meter& meter, Reading& reading) override;

    const CorrectionSettings& settings() const { return settings_; }
    // The temperature the correction works with now: the manual one, or
    // the sensor's under automatic compensation.
    double temperature_in_use(Meter& meter) const;

private:
    void register_coefficients(CommandTree& tree);
    void register_temperature(CommandTree& tree);

    CorrectionSettings settings_;
};

}  // namespace tovrin::sim
