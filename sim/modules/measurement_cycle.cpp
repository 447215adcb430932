/*
 * Runs a measurement from its start to a stored reading. start sets the end time, on_clock leads
 * to finish, and finish converts the resistance, passes the reading through the meter's processing
 * and keeps it for FETCh?. running_, end_time_ and the measuring bit belong together, so a
 * measurement should be begun and ended through start and stop. In continuous mode finish starts
 * the next measurement itself.
 */
#include <cmath>

#include "meter/command_call.h"
#include "meter/meter.h"
#include "modules/measurement_module.h"
#include "scpi/answer_format.h"
#include "scpi/command_tree.h"
#include "scpi/scpi_errors.h"

namespace tovrin::sim {

void MeasurementModule::reset(Meter& meter) {
    settings_ = MeasurementSettings{};
    running_ = false;
    end_time_ = kNever;
    last_reading_ = Reading{};
    has_reading_ = false;
    meter.status().set_operation_condition(kOperMeasuring | kOperEndOfConversion, false);
}

void MeasurementModule::start(Meter& meter, bool fresh) {
    running_ = true;
    end_time_ = meter.now() + measurement_time(settings_);
    // INITiate drops the old reading, so FETCh? fails until a new one is ready; the repeat in
    // continuous mode passes false and leaves the last reading available meanwhile.
    if (fresh) has_reading_ = false;
    meter.status().set_operation_condition(kOperEndOfConversion, false);
    meter.status().set_operation_condition(kOperMeasuring, true);
}

void MeasurementModule::stop(Meter& meter) {
    running_ = false;
    end_time_ = kNever;
    meter.status().set_operation_condition(kOperMeasuring, false);
}

void MeasurementModule::on_clock(Meter& meter) {
    // No time is compared here, so the call must come only once end_time_ is reached.
    finish(meter);
}

void MeasurementModule::finish(Meter& meter) {
    // Comes first, so that the measuring bit falls between repeated measurements before start
    // raises it again.
    stop(meter);
    Reading reading;
    bool produced = false;
    // A fault takes the place of the conversion: no sample is taken and the range stays.
    if (meter.take_measurement_fault()) {
        meter.push_error(kMeasuringCurrentFault);
    } else if (convert(meter, reading)) {
        meter.process_reading(reading);
        produced = reading.valid;
    }
    // A failed measurement also withdraws the earlier reading, even in continuous mode.
    has_reading_ = produced;
    if (produced) {
        last_reading_ = reading;
        meter.status().set_operation_condition(kOperEndOfConversion, true);
    }
    // Has to come last: start clears the end-of-conversion bit again, so while repeating that bit
    // shows only as a pulse.
    if (settings_.continuous) start(meter, false);
}

bool MeasurementModule::convert(Meter& meter, Reading& reading) {
    // Sampled once, so that the range check and the reading use the same number.
    double ohm = meter.test_object().sample_resistance();
    int range = settings_.range_index;
    if (settings_.auto_range) {
        range = range_holding(ohm);
    } else if (std::fabs(ohm) > full_scale_of(range) * (1.0 + 1e-9)) {
        // The margin lets a value at full scale pass despite rounding: a full scale of 20 ohm
        // admits up to 20.00000002.
        range = -1;
    }
    if (range < 0) {
        meter.push_error(kOverrange);
        return false;
    }
    if (settings_.auto_range && range != settings_.range_index) {
        // The search for the range shows as a pulse of the ranging bit.
        meter.status().set_operation_condition(kOperRanging, true);
        meter.status().set_operation_condition(kOperRanging, false);
        // Remembered, so a next sample in the same range causes no pulse.
        settings_.range_index = range;
    }
    reading = Reading{.time = meter.now(),
                      .resistance_ohm = ohm,
                      .temperature_celsius = meter.test_object().temperature_celsius,
                      .range_index = range,
                      .value = ohm,
                      .unit = "OHM",
                      .decimals = kResolutionDecimals[settings_.resolution],
                      .valid = true};
    return true;
}

void MeasurementModule::register_cycle(CommandTree& tree) {
    tree.add("INITiate[:IMMediate]", {.set = [this](CommandCall& call) {
                 if (!call.expect_parameters(0)) return;
                 // Starting again would move end_time_ of the measurement in progress, so the
                 // command is refused instead.
                 if (running_) {
                     call.fail(kInitIgnored);
                     return;
                 }
                 start(call.meter(), true);
             }});
    tree.add("INITiate:CONTinuous", {.set =
                                         [this](CommandCall& call) {
                                             bool on = false;
                                             if (!call.expect_parameters(1) || !call.boolean(0, on))
                                                 return;
                                             settings_.continuous = on;
                                             // A measurement already running is left to finish,
                                             // and finish then sees the setting and goes on.
                                             if (on && !running_) start(call.meter(), true);
                                         },
                                     .query =
                                         [this](CommandCall& call) {
                                             if (!call.expect_parameters(0)) return;
                                             call.answer(format_boolean(settings_.continuous));
                                         }});
    // Stops the running measurement and the repetition with it.
    tree.add("ABORt", {.set = [this](CommandCall& call) {
                 if (!call.expect_parameters(0)) return;
                 settings_.continuous = false;
                 // stop leaves has_reading_ alone: aborting a repetition keeps its last reading
                 // for FETCh?, while a measurement begun by INITiate had already dropped the old
                 // one.
                 if (running_) stop(call.meter());
             }});
    tree.add("FETCh", {.query = [this](CommandCall& call) {
                 if (!call.expect_parameters(0)) return;
                 if (!has_reading_) {
                     call.fail(kDataStale);
                     return;
                 }
                 call.answer(format_exponent(last_reading_.value, last_reading_.decimals) +
                             last_reading_.unit);
             }});
}

}  // namespace tovrin::sim
