#include "measure/measurement_setup.h"

#include <optional>

#include "connection/measurement_time.h"
#include "output/failure_report.h"
#include "output/progress_line.h"
#include "tovrin.h"

namespace tovrin::cli {

namespace {

// By magnitude, as the meter's range switch goes.
const ChoiceTable kRanges{{
    {"auto", TOVRIN_AUTO_RANGE},
    {"200u", TOVRIN_RANGE_200u},
    {"2m", TOVRIN_RANGE_2m},
    {"20m", TOVRIN_RANGE_20m},
    {"200m", TOVRIN_RANGE_200m},
    {"2", TOVRIN_RANGE_2},
    {"20", TOVRIN_RANGE_20},
    {"200", TOVRIN_RANGE_200},
    {"2k", TOVRIN_RANGE_2K},
    {"20k", TOVRIN_RANGE_20K},
}};
const ChoiceTable kResolutions{{
    {"low", TOVRIN_RESOL_LOW},
    {"medium", TOVRIN_RESOL_MEDIUM},
    {"high", TOVRIN_RESOL_HIGH},
}};
const ChoiceTable kFrequencies{{
    {"16.7", TOVRIN_FREQ_16HZ},
    {"16", TOVRIN_FREQ_16HZ, false},
    {"50", TOVRIN_FREQ_50HZ},
    {"60", TOVRIN_FREQ_60HZ},
}};
// By frequency number: 16.7 Hz, 50 Hz, 60 Hz.
constexpr double kLineHertz[] = {16.7, 50.0, 60.0};
const ChoiceTable kShapes{{
    {"unipolar", TOVRIN_CURRENT_UNIPOLAR},
    {"bipolar", TOVRIN_CURRENT_BIPOLAR},
    {"constant", 2},
}};
const ChoiceTable kLevels{{
    {"small", TOVRIN_CURRENT_SMALL},
    {"medium", TOVRIN_CURRENT_MEDIUM},
    {"large", TOVRIN_CURRENT_LARGE},
}};
const ChoiceTable kLoads{{
    {"ohmic", TOVRIN_LOADING_OHMIC},
    {"inductive", TOVRIN_LOADING_INDUCTIVE},
}};
const ChoiceTable kGrounds{{
    {"intern", TOVRIN_GROUND_INTERN},
    {"float", TOVRIN_GROUND_FLOAT},
}};
// Significant digits by resolution: the meter gives 4, 5 or 6 decimals in
// exponent form; the last is noise more often than not.
constexpr int kDigits[] = {4, 5, 6};

// Readings worth a progress line: longer than this.
constexpr double kLongReading = 2.0;

}  // namespace

const MeasurementChoices& measurement_choices() {
    static const MeasurementChoices choices{.ranges = kRanges,
                                            .resolutions = kResolutions,
                                            .frequencies = kFrequencies,
                                            .shapes = kShapes,
                                            .levels = kLevels,
                                            .loads = kLoads,
                                            .grounds = kGrounds};
    return choices;
}

double reading_seconds(const MeasurementSettings& settings) {
    return measurement_seconds(settings.pause, settings.averaging, settings.aperture,
                               kLineHertz[kFrequencies.value_of(settings.frequency)]);
}

int reading_digits(const MeasurementSettings& settings) {
    return kDigits[kResolutions.value_of(settings.resolution)];
}

int apply_measurement_settings(Session& session, const MeasurementSettings& settings) {
    int id = session.id();
    int status = tovrin_config_meas_sequence(id, kFrequencies.value_of(settings.frequency),
                                             settings.aperture, settings.averaging, settings.pause);
    if (status != 0) return report_step_failure(session, "configuring the sequence", status);
    status = tovrin_config_meas_mode(
        id, settings.repeat ? TOVRIN_MODE_REPETITION : TOVRIN_MODE_SINGLE,
        kRanges.value_of(settings.range), kResolutions.value_of(settings.resolution));
    if (status != 0) return report_step_failure(session, "configuring the mode", status);
    status = tovrin_config_meas_current(id, kShapes.value_of(settings.current_shape),
                                        kLevels.value_of(settings.current_level),
                                        kLoads.value_of(settings.load));
    if (status != 0) return report_step_failure(session, "configuring the current", status);
    status = tovrin_config_meas_grounding(id, kGrounds.value_of(settings.ground));
    if (status != 0) return report_step_failure(session, "configuring the grounding", status);
    return 0;
}

int take_reading(Session& session, bool repeating, Reading& reading,
                 const MeasurementSettings* settings) {
    if (!repeating) {
        int status = tovrin_meas_start(session.id());
        if (status != 0) return report_step_failure(session, "starting the measurement", status);
    }
    char unit[tovrin_MAX_CMD] = {};
    int status = 0;
    {
        double expected = settings != nullptr ? reading_seconds(*settings) : 0.0;
        std::optional<ProgressLine> progress;
        if (expected > kLongReading) progress.emplace("measuring", expected);
        status = tovrin_meas_read(session.id(), &reading.value, unit);
    }
    if (status != 0) {
        std::string hint;
        bool device_error = status >= kFirstDeviceStatus && status <= kLastDeviceStatus;
        if (device_error && settings != nullptr && settings->range != "auto") {
            hint = "a reading beyond the fixed range's full scale (" + settings->range +
                   " ohm) ends this way; --range auto picks a range that holds it";
        }
        return report_step_failure(session, "reading the measurement", status, hint);
    }
    reading.unit = unit;
    return 0;
}

}  // namespace tovrin::cli
