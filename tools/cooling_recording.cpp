#include "cooling_recording.h"

#include <chrono>
#include <thread>

#include "status_report.h"
#include "tovrin.h"

namespace tovrin::cli {

namespace {

int failed(const char* what, int status) {
    report_failure(what, status);
    return status;
}

// How long the meter needs to measure a reference value on its own.
constexpr std::chrono::milliseconds kReferenceMeasurement{300};

int cold_resistance(Session& session, const CoolingOptions& options, std::ostream& out) {
    int id = session.id();
    int status = 0;
    if (std::isnan(options.cold_resistance_ohm)) {
        if ((status = tovrin_cool_meas_Rk_start(id)) != 0) return failed("measuring Rcold", status);
        std::this_thread::sleep_for(kReferenceMeasurement);
        if ((status = tovrin_cool_meas_Rk_stop(id)) != 0) return failed("stopping Rcold", status);
    } else if ((status = tovrin_cool_man_Rk(id, options.cold_resistance_ohm)) != 0) {
        return failed("entering Rcold", status);
    }
    double value = 0.0;
    char unit[tovrin_MAX_CMD] = {};
    if ((status = tovrin_cool_read_RK(id, &value, unit)) != 0)
        return failed("reading Rcold", status);
    out << "  cold resistance " << value << " " << unit
        << (std::isnan(options.cold_resistance_ohm) ? " (measured)\n" : " (entered)\n");
    return 0;
}

int temperature(Session& session, int which, double entered, std::ostream& out) {
    int id = session.id();
    int measure = std::isnan(entered) ? 1 : 0;
    int status = which == 1 ? tovrin_cool_meas_t1(id, measure, entered)
                            : tovrin_cool_meas_t2(id, measure, entered);
    if (status != 0) return failed("setting a temperature", status);
    if (measure) std::this_thread::sleep_for(kReferenceMeasurement);
    double celsius = 0.0;
    status = which == 1 ? tovrin_cool_read_t1(id, &celsius) : tovrin_cool_read_t2(id, &celsius);
    if (status != 0) return failed("reading a temperature", status);
    out << "  temperature " << which << ": " << celsius << " CEL"
        << (measure ? " (measured)\n" : " (entered)\n");
    return 0;
}

}  // namespace

int record_cooling_curve(Session& session, const CoolingOptions& options, CoolingCurve& curve,
                         std::ostream& out) {
    int id = session.id();
    double scale = 1.0;
    if (session.sim() != nullptr && session.sim()->set_time_scale(options.time_scale)) {
        scale = options.time_scale;
    }
    int status = tovrin_cool_state(id, 1);
    if (status != 0) return failed("switching the cooling curve on", status);
    if ((status = tovrin_cool_meas_init(id, 1, options.delay_s)) != 0) {
        return failed("clearing the memory and setting the delay", status);
    }
    out << "  memory cleared, delay " << options.delay_s << " s\n";
    if ((status = cold_resistance(session, options, out)) != 0) return status;
    if ((status = temperature(session, 1, options.t1_celsius, out)) != 0) return status;
    if ((status = tovrin_cool_removal_load(id)) != 0) return failed("removing the load", status);
    if ((status = tovrin_cool_meas_start(id)) != 0) return failed("starting the recording", status);
    out << "  load removed, recording for " << options.duration_s << " s"
        << (scale != 1.0 ? " (simulated time, " + std::to_string(static_cast<int>(scale)) + "x)"
                         : std::string())
        << "\n";
    std::this_thread::sleep_for(std::chrono::duration<double>(options.duration_s / scale));
    if ((status = tovrin_cool_meas_stop(id)) != 0) return failed("stopping the recording", status);
    if ((status = temperature(session, 2, options.t2_celsius, out)) != 0) return status;

    curve.times.assign(static_cast<std::size_t>(options.max_points), 0.0);
    curve.values.assign(static_cast<std::size_t>(options.max_points), 0.0);
    char unit[tovrin_MAX_CMD] = {};
    int count = 0;
    status = tovrin_cool_read_meas_max(id, curve.times.data(), curve.values.data(), unit,
                                       options.max_points, &count);
    if (status != 0 && status != TOVRIN_ERR_TOO_MANY_RECORDS) {
        return failed("reading the curve", status);
    }
    curve.times.resize(static_cast<std::size_t>(count));
    curve.values.resize(static_cast<std::size_t>(count));
    curve.unit = unit;
    out << "  " << count << " records read"
        << (status == TOVRIN_ERR_TOO_MANY_RECORDS ? " (more were recorded than --max-points)" : "")
        << "\n";
    return 0;
}

}  // namespace tovrin::cli
