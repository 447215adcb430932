// tovrin measure: configure from options, then one reading, or a logging
// run of many (--count, --interval, --duration, --continuous), each with
// its time, in engineering units, raw, CSV or JSON, into a file (-o) as it
// comes, with a summary and a trend plot (--svg) at the end.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <memory>

#include "command_line/value_checks.h"
#include "command_registry.h"
#include "connection/interruption.h"
#include "connection/simulated_object.h"
#include "measure/logging_run.h"
#include "measure/measurement_arguments.h"
#include "measure/measurement_setup.h"
#include "output/exit_codes.h"
#include "output/failure_report.h"
#include "output/number_text.h"
#include "output/output_files.h"
#include "output/time_stamp.h"
#include "tovrin.h"

namespace tovrin::cli {

namespace {

struct MeasureOptions {
    MeasurementSettings settings;
    OutputOptions output;
    LoggingOptions logging;
    int count = 0;            // 0: not given
    double resistance = 0.0;  // the simulated test object; 0: leave it
};

// The first match wins: CSV before JSON, JSON before raw, and text when none is set.
LogFormat format_of(const MeasureOptions& options) {
    if (options.logging.csv) return LogFormat::Csv;
    if (options.output.json) return LogFormat::Json;
    return options.output.raw ? LogFormat::Raw : LogFormat::Text;
}

// One reading of a plain measure, as it always was: the value alone.
void print_plain(const MeasureOptions& options, const Reading& reading, std::ostream& out) {
    out << reading_text(reading, options.output.style(), reading_digits(options.settings)) << "\n"
        << std::flush;
}

// Describes the run at the head of a log as pairs of name and value. It takes the identity from
// the session, so run_measure calls it after opening. Units are worked out here: the pause setting
// counts steps of 10 ms, so 3 becomes "30 ms".
SetupLines setup_lines(const Session& session, const MeasureOptions& options, const LogPlan& plan) {
    const MeasurementSettings& s = options.settings;
    SetupLines lines{
        {"identity", session.identity()},
        {"where", session.where()},
        {"started", iso_8601(std::chrono::system_clock::now())},
        {"range", s.range},
        {"resolution", s.resolution},
        {"line frequency", s.frequency + " Hz"},
        {"aperture",
         std::to_string(s.aperture) + (s.aperture == 1 ? " line period" : " line periods")},
        {"averaging", std::to_string(s.averaging)},
        {"pause", std::to_string(s.pause * 10) + " ms"},
        {"current", s.current_shape + ", " + s.current_level},
        {"load", s.load},
        {"ground", s.ground},
        {"mode", s.repeat ? "repeated" : "single"},
    };
    // Only what the plan sets gets a line. A single reading shows count 1, which
    // LoggingOptions::plan filled in.
    if (plan.interval_s) lines.push_back({"interval", number_text(*plan.interval_s) + " s"});
    if (plan.duration_s) lines.push_back({"duration", number_text(*plan.duration_s) + " s"});
    if (plan.count) lines.push_back({"count", std::to_string(*plan.count)});
    if (plan.continuous) lines.push_back({"duration", "until Ctrl-C"});
    return lines;
}

// Checks the options and paths first, then opens and configures the meter, opens the output, takes
// the readings and writes the end. The usage status promises that nothing was sent to a meter, so
// a new check that returns it belongs before open_or_report.
int run_measure(Session& session, const MeasureOptions& options) {
    if (!check_simulated_object(session, {.resistance_ohm = options.resistance})) return kExitUsage;
    const LogPlan plan = options.logging.plan(options.count);
    if (std::string wrong = check_logging_options(options.logging, plan); !wrong.empty()) {
        std::cerr << "tovrin: " << wrong << "\n";
        return kExitUsage;
    }
    // An empty path means that no plot was asked for. Testing both paths now lets a mistyped plot
    // name show at once and not after a long run.
    for (const std::string& path : {options.logging.output_path, options.logging.svg_path}) {
        std::string error;
        if (!path.empty() && !check_writable(path, error)) {
            std::cerr << "tovrin: " << error << "\n";
            return kExitUsage;
        }
    }
    session.set_default_timeout(kLoggingBusTimeout);
    int exit_status = 0;
    if (!open_or_report(session, exit_status)) return exit_status;
    set_simulated_object(session, {.resistance_ohm = options.resistance});
    if (apply_measurement_settings(session, options.settings) != 0) return kExitFailure;

    // Declared ahead of out and log, which may refer to it and must not outlive it. The output is
    // opened after the settings are applied, so a setting that fails ends the command before that.
    std::ofstream file;
    std::string error;
    std::ostream* out = open_running_output(options.logging.output_path, file, error);
    if (out == nullptr) {
        std::cerr << "tovrin: " << error << "\n";
        return kExitFailure;
    }
    LogLayout layout;
    layout.format = format_of(options);
    layout.digits = reading_digits(options.settings);
    layout.symbols = output_symbols();
    ReadingLog log(*out, layout);
    // A single reading as text or raw is printed bare. CSV and JSON go through the log even for
    // one reading, so they get its opening part too.
    bool plain =
        !plan.logs() && (layout.format == LogFormat::Text || layout.format == LogFormat::Raw);
    const SetupLines setup = setup_lines(session, options, plan);
    if (!plain) log.begin("measurement log", setup);

    // In repeat mode the meter is started once before the loop and stopped once after it, and
    // take_reading gets the same flag. A failed start returns before any reading, so neither
    // summary nor plot follows.
    if (options.settings.repeat) {
        int status = tovrin_meas_start(session.id());
        if (status != 0) return report_failure(session, "starting the measurement", status);
    }
    // With a null log run_logging writes nothing and the function passed here prints the bare
    // value itself. A status other than 0 goes back unchanged and ends the loop.
    LoggingResult result = run_logging(
        plan, plain ? nullptr : &log, !options.logging.svg_path.empty(),
        [&](int, Reading& reading, std::string&) {
            int status = take_reading(session, options.settings.repeat, reading, &options.settings);
            if (status == 0 && plain) print_plain(options, reading, *out);
            return status;
        });
    // Repeating, the meter measures on until told.
    if (options.settings.repeat) tovrin_meas_stop(session.id());

    // The summary follows the plan and not the format, so one reading as CSV or JSON ends without
    // it.
    LogEnding ending{.plot_title = "Resistance over time",
                     .legend = {{"identity", session.identity()}},
                     .more_lines = {},
                     .more_fields = {},
                     .summary = plan.logs()};
    if (plan.interval_s) {
        ending.legend.push_back({"interval", number_text(*plan.interval_s) + " s"});
    }
    // Called however the loop ended, so an interrupted or failed log still gets its summary and a
    // plot of what was read. The exit status is chosen only afterwards.
    bool plot_written = end_logging(log, options.logging, layout, result, std::move(ending));
    // An interruption outranks the rest: a run stopped by Ctrl-C whose plot could not be written
    // still ends with the interruption's status.
    if (result.summary.interrupted) return interrupted_exit_status();
    if (result.failure != 0 || result.write_failed || !plot_written) return kExitFailure;
    return kExitSuccess;
}

}  // namespace

void add_measure_command(CLI::App& app, Subcommands& commands) {
    // CLI11 writes into these fields when main parses, after this function has returned, so the
    // run function below shares their ownership.
    auto options = std::make_shared<MeasureOptions>();
    CLI::App* measure = app.add_subcommand(
        "measure", "configure and measure: one reading, or a log of readings with their times");
    add_measurement_options(*measure, options->settings);
    // The lower bound of 1 keeps 0 free to mean that --count was not given.
    CLI::Option* count = measure->add_option("-n,--count", options->count, "number of readings")
                             ->type_name("N")
                             ->transform(int_at_least(1));
    add_logging_options(*measure, options->logging, count);
    add_output_options(*measure, options->output, options->logging);
    add_simulated_object_options(*measure, options->resistance);
    measure->footer(
        "Without --count, --interval, --duration or --continuous: one reading, shown alone.\n"
        "A log shows each reading with its time (ISO 8601 with the offset from UTC, and seconds\n"
        "since the start) and ends with the count, mean, standard deviation, min and max.\n"
        "--interval keeps its grid: a late reading is followed at once by one for the latest\n"
        "start it missed, never by a burst. Ctrl-C stops the measurement (over GPIB within one\n"
        "bus time-out, --timeout), writes what was read, returns the meter to local and ends\n"
        "with exit status 130; a second Ctrl-C ends at once.");
    // Unlike a command that leaves Ctrl-C to others, this one declares that it handles it:
    // run_logging looks for it around each reading and run_measure turns it into the exit status.
    commands.push_back(
        {.app = measure,
         .run = [options](Session& session) { return run_measure(session, *options); },
         .needs_simulator = false,
         .handles_interruption = true});
}

}  // namespace tovrin::cli
