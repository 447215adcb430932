#include "cool/cooling_recording.h"

#include <chrono>
#include <thread>

#include "output/engineering_units.h"
#include "output/failure_report.h"
#include "output/number_text.h"
#include "output/progress_line.h"
#include "tovrin.h"

namespace tovrin::cli {

namespace {

// How long the meter needs to measure a reference value on its own.
constexpr std::chrono::milliseconds kReferenceMeasurement{300};

const char* how(bool measured) {
    return measured ? " (measured)\n" : " (entered)\n";
}

int cold_resistance(Session& session, const CoolingOptions& options, CoolingReferences& refs,
                    std::ostream& out) {
    int id = session.id();
    int status = 0;
    refs.cold_measured = std::isnan(options.cold_resistance_ohm);
    if (refs.cold_measured) {
        if ((status = tovrin_cool_meas_Rk_start(id)) != 0) {
            return report_step_failure(session, "measuring Rcold", status);
        }
        std::this_thread::sleep_for(kReferenceMeasurement);
        if ((status = tovrin_cool_meas_Rk_stop(id)) != 0) {
            return report_step_failure(session, "stopping Rcold", status);
        }
    } else if ((status = tovrin_cool_man_Rk(id, options.cold_resistance_ohm)) != 0) {
        return report_step_failure(session, "entering Rcold", status);
    }
    char unit[tovrin_MAX_CMD] = {};
    if ((status = tovrin_cool_read_RK(id, &refs.cold_resistance, unit)) != 0) {
        return report_step_failure(session, "reading Rcold", status);
    }
    refs.cold_unit = unit;
    out << "  cold resistance "
        << engineering(refs.cold_resistance, refs.cold_unit, 5, output_symbols())
        << how(refs.cold_measured);
    return 0;
}

int temperature(Session& session, int which, double entered, double& celsius_read, bool& measured,
                std::ostream& out) {
    int id = session.id();
    measured = std::isnan(entered);
    int status = which == 1 ? tovrin_cool_meas_t1(id, measured ? 1 : 0, entered)
                            : tovrin_cool_meas_t2(id, measured ? 1 : 0, entered);
    if (status != 0) return report_step_failure(session, "setting a temperature", status);
    if (measured) std::this_thread::sleep_for(kReferenceMeasurement);
    status = which == 1 ? tovrin_cool_read_t1(id, &celsius_read)
                        : tovrin_cool_read_t2(id, &celsius_read);
    if (status != 0) return report_step_failure(session, "reading a temperature", status);
    out << "  temperature " << which << ": " << celsius(celsius_read, 2, output_symbols())
        << how(measured);
    return 0;
}

void wait_while_recording(double duration_s, double scale) {
    ProgressLine progress("recording", duration_s, scale);
    std::this_thread::sleep_for(std::chrono::duration<double>(duration_s / scale));
}

int read_curve(Session& session, const CoolingOptions& options, CoolingCurve& curve) {
    curve.times.assign(static_cast<std::size_t>(options.max_points), 0.0);
    curve.values.assign(static_cast<std::size_t>(options.max_points), 0.0);
    char unit[tovrin_MAX_CMD] = {};
    int count = 0;
    int status = 0;
    {
        ProgressLine progress("reading the curve back");
        status = tovrin_cool_read_meas_max(session.id(), curve.times.data(), curve.values.data(),
                                           unit, options.max_points, &count);
    }
    if (status != 0 && status != TOVRIN_ERR_TOO_MANY_RECORDS) {
        return report_step_failure(session, "reading the curve", status);
    }
    curve.times.resize(static_cast<std::size_t>(count));
    curve.values.resize(static_cast<std::size_t>(count));
    curve.unit = unit;
    curve.truncated = status == TOVRIN_ERR_TOO_MANY_RECORDS;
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
    CoolingReferences& refs = curve.references;
    int status = tovrin_cool_state(id, 1);
    if (status != 0) return report_step_failure(session, "switching the cooling curve on", status);
    if ((status = tovrin_cool_meas_init(id, 1, options.delay_s)) != 0) {
        return report_step_failure(session, "clearing the memory and setting the delay", status);
    }
    out << "  memory cleared, delay " << number_text(options.delay_s) << " s\n";
    if ((status = cold_resistance(session, options, refs, out)) != 0) return status;
    if ((status = temperature(session, 1, options.t1_celsius, refs.t1_celsius, refs.t1_measured,
                              out)) != 0) {
        return status;
    }
    if ((status = tovrin_cool_removal_load(id)) != 0) {
        return report_step_failure(session, "removing the load", status);
    }
    if ((status = tovrin_cool_meas_start(id)) != 0) {
        return report_step_failure(session, "starting the recording", status);
    }
    out << "  load removed, recording for " << number_text(options.duration_s) << " s"
        << (scale != 1.0 ? " (simulated time, " + number_text(scale) + "x)" : std::string())
        << "\n";
    out.flush();
    wait_while_recording(options.duration_s, scale);
    if ((status = tovrin_cool_meas_stop(id)) != 0) {
        return report_step_failure(session, "stopping the recording", status);
    }
    if ((status = temperature(session, 2, options.t2_celsius, refs.t2_celsius, refs.t2_measured,
                              out)) != 0) {
        return status;
    }
    if ((status = read_curve(session, options, curve)) != 0) return status;
    out << "  " << curve.times.size() << " records read"
        << (curve.truncated ? " (more were recorded than --max-points)" : "") << "\n";
    return 0;
}

}  // namespace tovrin::cli
