/*
 * Refers resistance readings to 20 °C and answers the commands that set this up. The command
 * handlers write settings_ and process_reading reads it when a reading comes through, so a new
 * setting acts from the next reading on and leaves those already processed alone. The handlers
 * capture this, so the module must stay alive and in place for as long as the command tree can
 * call them.
 */
#include "modules/correction_module.h"

#include "meter/command_call.h"
#include "meter/meter.h"
#include "scpi/answer_format.h"
#include "scpi/command_tree.h"
#include "scpi/scpi_errors.h"
#include "scpi/scpi_parameter.h"

namespace tovrin::sim {

namespace {

constexpr double kReferenceCelsius = 20.0;
constexpr double kPpm = 1e-6;
// Five digits of ppm/K cover metals (copper 3930) and thermistors alike.
constexpr NumberRule kCoefficientRule = {.unit = nullptr, .min = -99999, .max = 99999, .def = 0};
constexpr NumberRule kManualTemperatureRule = {
    .unit = "CEL", .min = -70.0, .max = 999.99, .def = kReferenceCelsius};
// The temperature answers to the hundredth of a degree the display shows.
constexpr int kTemperatureDecimals = 2;

}  // namespace

void CorrectionModule::reset(Meter& meter) {
    static_cast<void>(meter);
    // Assigning a fresh struct takes the initial values from the header, so a field added there is
    // reset without a change here.
    settings_ = CorrectionSettings{};
}

// Looks at the test object's temperature now, whereas process_reading takes the one stored in the
// reading when it was converted, so under automatic compensation the two can differ.
double CorrectionModule::temperature_in_use(Meter& meter) const {
    return settings_.automatic ? meter.test_object().temperature_celsius : settings_.manual_celsius;
}

void CorrectionModule::process_reading(Meter& meter, Reading& reading) {
    if (!reading.valid || !settings_.correcting) return;
    auto in_use = static_cast<std::size_t>(settings_.coefficient_in_use);
    double alpha = settings_.coefficients_ppm_per_kelvin[in_use] * kPpm;
    double celsius = settings_.automatic ? reading.temperature_celsius : settings_.manual_celsius;
    // Copper at 30 °C: alpha = 3930 * 1e-6 = 0.00393, factor = 1 + 0.00393 * 10 = 1.0393, and
    // 103.93 ohm becomes 100 ohm.
    double factor = 1.0 + alpha * (celsius - kReferenceCelsius);
    // A coefficient and temperature that leave no positive factor would
    // turn the reading's sign or divide by zero: no reading rather than a
    // wrong one.
    if (!(factor > 0.0)) {
        // 99999 ppm/K at 5 °C gives 1 - 0.099999 * 15, about -0.5, and ends here. The negated test
        // catches a NaN factor too.
        meter.push_error(kSettingsConflict, "Settings conflict;no correction at this temperature");
        reading.valid = false;
        return;
    }
    reading.resistance_ohm /= factor;
    // Sets value back to plain ohms, so this step has to come before
    // DisplayModule::process_reading, which works from resistance_ohm and puts its own result in
    // value.
    reading.value = reading.resistance_ohm;
}

void CorrectionModule::register_commands(CommandTree& tree) {
    register_coefficients(tree);
    register_temperature(tree);
    tree.add("[SENSe]:CORRection[:STATe]",
             {.set =
                  [this](CommandCall& call) {
                      bool on = false;
                      if (!call.expect_parameters(1) || !call.boolean(0, on)) return;
                      settings_.correcting = on;
                  },
              .query =
                  [this](CommandCall& call) {
                      if (!call.expect_parameters(0)) return;
                      call.answer(format_boolean(settings_.correcting));
                  }});
}

void CorrectionModule::register_coefficients(CommandTree& tree) {
    tree.add("[SENSe]:CORRection:TCOMpensation:TCOefficient#1-10",
             {.set =
                  [this](CommandCall& call) {
                      int ppm_per_kelvin = 0;
                      if (!call.expect_parameters(1) ||
                          !call.integer(0, kCoefficientRule, ppm_per_kelvin)) {
                          return;
                      }
                      // The path admits suffixes 1 to 10, which become indices 0 to 9; no further
                      // bound is checked here.
                      auto index = static_cast<std::size_t>(call.suffix() - 1);
                      settings_.coefficients_ppm_per_kelvin[index] = ppm_per_kelvin;
                      // The query leaves this alone; going back to an earlier coefficient means
                      // loading it again.
                      settings_.coefficient_in_use = call.suffix() - 1;
                  },
              .query =
                  [this](CommandCall& call) {
                      if (!call.expect_parameters(0)) return;
                      auto index = static_cast<std::size_t>(call.suffix() - 1);
                      call.answer(format_integer(settings_.coefficients_ppm_per_kelvin[index]));
                  }});
}

void CorrectionModule::register_temperature(CommandTree& tree) {
    tree.add("[SENSe]:CORRection:TCOMpensation:AUTO",
             {.set =
                  [this](CommandCall& call) {
                      bool on = false;
                      if (!call.expect_parameters(1) || !call.boolean(0, on)) return;
                      // manual_celsius is kept, so switching automatic off returns to it.
                      settings_.automatic = on;
                  },
              .query =
                  [this](CommandCall& call) {
                      if (!call.expect_parameters(0)) return;
                      call.answer(format_boolean(settings_.automatic));
                  }});
    // The query answers the temperature in use, measured or manual: "23.5CEL".
    tree.add("[SENSe]:CORRection:TCOMpensation:MANual",
             {.set =
                  [this](CommandCall& call) {
                      double celsius = 0.0;
                      if (!call.expect_parameters(1) ||
                          !call.number(0, kManualTemperatureRule, celsius)) {
                          return;
                      }
                      // Does not end automatic compensation: while that is on, the value is only
                      // stored, and it takes effect once AUTO is off.
                      settings_.manual_celsius = celsius;
                  },
              .query =
                  [this](CommandCall& call) {
                      if (!call.expect_parameters(0)) return;
                      call.answer(
                          format_decimal(temperature_in_use(call.meter()), kTemperatureDecimals) +
                          "CEL");
                  }});
}

}  // namespace tovrin::sim
