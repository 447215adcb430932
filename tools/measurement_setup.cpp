#include "measurement_setup.h"

#include <map>

#include "status_report.h"
#include "tovrin.h"

namespace tovrin::cli {

namespace {

const std::map<std::string, int> kRanges = {
    {"auto", TOVRIN_AUTO_RANGE}, {"200u", TOVRIN_RANGE_200u}, {"2m", TOVRIN_RANGE_2m},
    {"20m", TOVRIN_RANGE_20m},   {"200m", TOVRIN_RANGE_200m}, {"2", TOVRIN_RANGE_2},
    {"20", TOVRIN_RANGE_20},     {"200", TOVRIN_RANGE_200},   {"2k", TOVRIN_RANGE_2K},
    {"20k", TOVRIN_RANGE_20K},
};
const std::map<std::string, int> kResolutions = {
    {"low", TOVRIN_RESOL_LOW}, {"medium", TOVRIN_RESOL_MEDIUM}, {"high", TOVRIN_RESOL_HIGH}};
const std::map<std::string, int> kFrequencies = {{"16", TOVRIN_FREQ_16HZ},
                                                 {"16.7", TOVRIN_FREQ_16HZ},
                                                 {"50", TOVRIN_FREQ_50HZ},
                                                 {"60", TOVRIN_FREQ_60HZ}};
const std::map<std::string, int> kShapes = {
    {"unipolar", TOVRIN_CURRENT_UNIPOLAR}, {"bipolar", TOVRIN_CURRENT_BIPOLAR}, {"constant", 2}};
const std::map<std::string, int> kLevels = {{"small", TOVRIN_CURRENT_SMALL},
                                            {"medium", TOVRIN_CURRENT_MEDIUM},
                                            {"large", TOVRIN_CURRENT_LARGE}};
const std::map<std::string, int> kLoads = {{"ohmic", TOVRIN_LOADING_OHMIC},
                                           {"inductive", TOVRIN_LOADING_INDUCTIVE}};
const std::map<std::string, int> kGrounds = {{"intern", TOVRIN_GROUND_INTERN},
                                             {"float", TOVRIN_GROUND_FLOAT}};

CLI::IsMember choices(const std::map<std::string, int>& table) {
    std::vector<std::string> names;
    for (const auto& entry : table) names.push_back(entry.first);
    return CLI::IsMember(names);
}

int failed(const char* what, int status) {
    report_failure(what, status);
    return status;
}

}  // namespace

void add_measurement_options(CLI::App& command, MeasurementSettings& settings) {
    command.add_option("--range", settings.range, "range full scale, or auto")
        ->check(choices(kRanges))
        ->capture_default_str();
    command.add_option("--resolution", settings.resolution, "low, medium or high")
        ->check(choices(kResolutions))
        ->capture_default_str();
    command.add_option("--frequency", settings.frequency, "line frequency: 16.7, 50 or 60")
        ->check(choices(kFrequencies))
        ->capture_default_str();
    command.add_option("--aperture", settings.aperture, "aperture setting 1..9")
        ->check(CLI::Range(1, 9))
        ->capture_default_str();
    command.add_option("--averaging", settings.averaging, "readings averaged, 1..255")
        ->check(CLI::Range(1, 255))
        ->capture_default_str();
    command.add_option("--pause", settings.pause, "pause setting 1..255")
        ->check(CLI::Range(1, 255))
        ->capture_default_str();
    command.add_option("--current-shape", settings.current_shape, "unipolar, bipolar or constant")
        ->check(choices(kShapes))
        ->capture_default_str();
    command.add_option("--current-level", settings.current_level, "small, medium or large")
        ->check(choices(kLevels))
        ->capture_default_str();
    command.add_option("--load", settings.load, "ohmic or inductive")
        ->check(choices(kLoads))
        ->capture_default_str();
    command.add_option("--ground", settings.ground, "input low: intern or float")
        ->check(choices(kGrounds))
        ->capture_default_str();
    command.add_flag("--repeat", settings.repeat,
                     "repeated measurement: start once, read every new value");
}

int apply_measurement_settings(Session& session, const MeasurementSettings& settings) {
    int id = session.id();
    int status = tovrin_config_meas_sequence(id, kFrequencies.at(settings.frequency),
                                             settings.aperture, settings.averaging, settings.pause);
    if (status != 0) return failed("configuring the sequence", status);
    status =
        tovrin_config_meas_mode(id, settings.repeat ? TOVRIN_MODE_REPETITION : TOVRIN_MODE_SINGLE,
                                kRanges.at(settings.range), kResolutions.at(settings.resolution));
    if (status != 0) return failed("configuring the mode", status);
    status =
        tovrin_config_meas_current(id, kShapes.at(settings.current_shape),
                                   kLevels.at(settings.current_level), kLoads.at(settings.load));
    if (status != 0) return failed("configuring the current", status);
    status = tovrin_config_meas_grounding(id, kGrounds.at(settings.ground));
    if (status != 0) return failed("configuring the grounding", status);
    return 0;
}

int take_reading(Session& session, bool repeating, Reading& reading) {
    if (!repeating) {
        int status = tovrin_meas_start(session.id());
        if (status != 0) return failed("starting the measurement", status);
    }
    char unit[tovrin_MAX_CMD] = {};
    int status = tovrin_meas_read(session.id(), &reading.value, unit);
    if (status != 0) return failed("reading the measurement", status);
    reading.unit = unit;
    return 0;
}

}  // namespace tovrin::cli
