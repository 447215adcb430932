#include "modules/cooling_module.h"

#include <charconv>
#include <cmath>
#include <string>

#include "meter/command_call.h"
#include "meter/meter.h"
#include "modules/measurement_module.h"
#include "scpi/answer_format.h"
#include "scpi/command_tree.h"
#include "scpi/scpi_errors.h"

namespace tovrin::sim {

namespace {

// The meter's timer counts whole milliseconds.
constexpr double kTimerResolutionSeconds = 1e-3;
constexpr int kRecordTimeDecimals = 3;
constexpr int kResistanceDecimals = 6;
constexpr int kTemperatureDecimals = 2;
constexpr int kDelayDecimals = 3;
// Without a measurement module the cold resistance converts at the
// measurement's default pace.
constexpr double kDefaultConversionSeconds = 0.03;

std::string format_ohm(double ohm) {
    return format_exponent(ohm, kResistanceDecimals) + "OHM";
}
std::string format_celsius(double celsius) {
    return format_decimal(celsius, kTemperatureDecimals) + "CEL";
}
std::string format_delay(double seconds) {
    return format_decimal(seconds, kDelayDecimals);
}

// "12.345S 1.234567E-03OHM": the time always with its three decimals.
std::string format_record(double time_s, double ohm) {
    char text[64];
    std::to_chars_result result = std::to_chars(text, text + sizeof text, time_s,
                                                std::chars_format::fixed, kRecordTimeDecimals);
    return std::string(text, result.ptr) + "S " + format_ohm(ohm);
}

}  // namespace

// ---- The simulated winding and the recording ----

void CoolingModule::reset(Meter& meter) {
    static_cast<void>(meter);
    settings_ = Settings{};
    records_.clear();
    load_removed_at_ = 0.0;
    recording_ = false;
    samples_taken_ = 0;
    next_cold_conversion_ = kNever;
    for (TemperatureMeasurement& measurement : temperatures_) measurement.due = kNever;
}

double CoolingModule::resistance_at(Meter& meter, double t) const {
    double cold = meter.test_object().resistance_ohm;
    double hot = law_.hot_resistance_ohm > 0.0 ? law_.hot_resistance_ohm : kDefaultHotFactor * cold;
    return cold + (hot - cold) * std::exp(-t / law_.time_constant_s);
}

double CoolingModule::next_event_time() const {
    double next = next_cold_conversion_;
    if (recording_) {
        double sample = recording_started_at_ + settings_.delay_s +
                        static_cast<double>(samples_taken_) * recording_interval_s_;
        if (sample < next) next = sample;
    }
    for (const TemperatureMeasurement& measurement : temperatures_) {
        if (measurement.due < next) next = measurement.due;
    }
    return next;
}

void CoolingModule::on_clock(Meter& meter) {
    double now = meter.now();
    if (recording_ && recording_started_at_ + settings_.delay_s +
                              static_cast<double>(samples_taken_) * recording_interval_s_ <=
                          now) {
        take_sample(meter);
    }
    if (next_cold_conversion_ <= now) measure_cold_resistance(meter);
    for (TemperatureMeasurement& measurement : temperatures_) {
        if (measurement.due > now) continue;
        settings_.*measurement.field = meter.test_object().temperature_celsius;
        measurement.due = kNever;
    }
}

void CoolingModule::remove_load(Meter& meter) {
    settings_.load_on = false;
    load_removed_at_ = meter.now();
}

void CoolingModule::start_recording(Meter& meter) {
    // Without a removal of its own, the recording takes the load off.
    if (settings_.load_on) remove_load(meter);
    recording_ = true;
    recording_started_at_ = meter.now();
    recording_interval_s_ = law_.sample_interval_s;
    samples_taken_ = 0;
}

void CoolingModule::take_sample(Meter& meter) {
    double elapsed = meter.now() - load_removed_at_;
    double t = std::round(elapsed / kTimerResolutionSeconds) * kTimerResolutionSeconds;
    records_.push_back(Record{.time_s = t, .ohm = resistance_at(meter, t)});
    ++samples_taken_;
    if (records_.size() >= kMemoryRecords) recording_ = false;
}

double CoolingModule::conversion_time(Meter& meter) const {
    MeasurementModule* measurement = meter.find_module<MeasurementModule>();
    return measurement != nullptr ? measurement_time(measurement->settings())
                                  : kDefaultConversionSeconds;
}

void CoolingModule::measure_cold_resistance(Meter& meter) {
    next_cold_conversion_ += conversion_time(meter);
    MeasurementModule* measurement = meter.find_module<MeasurementModule>();
    if (measurement == nullptr) {
        settings_.cold_resistance_ohm = meter.test_object().sample_resistance();
        return;
    }
    Reading reading;
    // Beyond the range the conversion queues its error and the value stays.
    if (measurement->convert(meter, reading))
        settings_.cold_resistance_ohm = reading.resistance_ohm;
}

// ---- Commands ----

namespace {

// A command without parameters.
template <typename Action>
CommandHandler action(Action act) {
    return [act](CommandCall& call) {
        if (!call.expect_parameters(0)) return;
        act(call.meter());
    };
}

}  // namespace

void CoolingModule::register_commands(CommandTree& tree) {
    register_reference_values(tree);
    register_recording(tree);
}

void CoolingModule::register_reference_values(CommandTree& tree) {
    struct ValueSetting {
        const char* path;
        NumberRule rule;
        double Settings::*field;
        std::string (*format)(double);
        // The measurement that entering the value ends, if any.
        int temperature;  // index into temperatures_, or -1
    };
    const ValueSetting kValueSettings[] = {
        {.path = "CCURve:DELay",
         .rule = {.unit = "S", .min = 0.0, .max = 3600.0, .def = 0.0},
         .field = &Settings::delay_s,
         .format = format_delay,
         .temperature = -1},
        {.path = "CCURve:CRESistance",
         .rule = {.unit = "OHM", .min = 0.0, .max = 2e4, .def = 0.0},
         .field = &Settings::cold_resistance_ohm,
         .format = format_ohm,
         .temperature = -1},
        {.path = "CCURve:BTEMperature",
         .rule = {.unit = "CEL", .min = -50.0, .max = 400.0, .def = kDefaultTemperatureCelsius},
         .field = &Settings::temperature1_celsius,
         .format = format_celsius,
         .temperature = 0},
        {.path = "CCURve:ETEMperature",
         .rule = {.unit = "CEL", .min = -50.0, .max = 400.0, .def = kDefaultTemperatureCelsius},
         .field = &Settings::temperature2_celsius,
         .format = format_celsius,
         .temperature = 1},
    };
    for (const ValueSetting& setting : kValueSettings) {
        tree.add(setting.path,
                 {.set =
                      [this, setting](CommandCall& call) {
                          double value = 0.0;
                          if (!call.expect_parameters(1) || !call.number(0, setting.rule, value)) {
                              return;
                          }
                          settings_.*setting.field = value;
                          // An entered value replaces the one being measured.
                          if (setting.field == &Settings::cold_resistance_ohm) {
                              next_cold_conversion_ = kNever;
                          }
                          if (setting.temperature >= 0) {
                              temperatures_[setting.temperature].due = kNever;
                          }
                      },
                  .query =
                      [this, setting](CommandCall& call) {
                          if (!call.expect_parameters(0)) return;
                          call.answer(setting.format(settings_.*setting.field));
                      }});
    }
    tree.add("CCURve:CRESistance:INITiate", {.set = action([this](Meter& meter) {
                                                 next_cold_conversion_ =
                                                     meter.now() + conversion_time(meter);
                                             })});
    tree.add("CCURve:CRESistance:ABORt",
             {.set = action([this](Meter&) { next_cold_conversion_ = kNever; })});
    const char* const kTemperatureStarts[] = {"CCURve:BTEMperature:INITiate",
                                              "CCURve:ETEMperature:INITiate"};
    for (int which = 0; which < 2; ++which) {
        tree.add(kTemperatureStarts[which], {.set = action([this, which](Meter& meter) {
                                                 temperatures_[which].due =
                                                     meter.now() + kTemperatureMeasurementSeconds;
                                             })});
    }
}

void CoolingModule::register_recording(CommandTree& tree) {
    tree.add("CCURve:STATe", {.set =
                                  [this](CommandCall& call) {
                                      bool on = false;
                                      if (!call.expect_parameters(1) || !call.boolean(0, on)) {
                                          return;
                                      }
                                      settings_.enabled = on;
                                      if (!on) recording_ = false;
                                  },
                              .query =
                                  [this](CommandCall& call) {
                                      if (!call.expect_parameters(0)) return;
                                      call.answer(format_boolean(settings_.enabled));
                                  }});
    tree.add("CCURve:CLEar", {.set = action([this](Meter&) { records_.clear(); })});
    // OFF: the load is off the winding and it starts cooling. ON: the load
    // is back, which ends a recording.
    tree.add("CCURve:CHARge", {.set =
                                   [this](CommandCall& call) {
                                       bool on = false;
                                       if (!call.expect_parameters(1) || !call.boolean(0, on)) {
                                           return;
                                       }
                                       if (on) {
                                           settings_.load_on = true;
                                           recording_ = false;
                                       } else if (settings_.load_on) {
                                           remove_load(call.meter());
                                       }
                                   },
                               .query =
                                   [this](CommandCall& call) {
                                       if (!call.expect_parameters(0)) return;
                                       call.answer(format_boolean(settings_.load_on));
                                   }});
    tree.add("CCURve:INITiate", {.set = [this](CommandCall& call) {
                 if (!call.expect_parameters(0)) return;
                 if (!settings_.enabled) {
                     call.fail(kSettingsConflict);
                     return;
                 }
                 if (recording_) {
                     call.fail(kInitIgnored);
                     return;
                 }
                 start_recording(call.meter());
             }});
    tree.add("CCURve:ABORt", {.set = action([this](Meter&) { recording_ = false; })});
    // One record per sample; over GPIB one line, over RS-232 one block each.
    tree.add("CCURve:DATA", {.query = [this](CommandCall& call) {
                 if (!call.expect_parameters(0)) return;
                 if (records_.empty()) {
                     call.fail(kDataStale);
                     return;
                 }
                 std::vector<std::string> texts;
                 texts.reserve(records_.size());
                 for (const Record& record : records_) {
                     texts.push_back(format_record(record.time_s, record.ohm));
                 }
                 call.meter().deliver_records(std::move(texts));
             }});
}

}  // namespace tovrin::sim
