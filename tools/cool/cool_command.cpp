// tovrin cool: prepare and run a cooling-curve recording, read the curve
// back, fit the cooling law, tell the hot resistance and the temperature
// rise, and write the curve as CSV and as an SVG plot.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>

#include "command_line/value_checks.h"
#include "command_registry.h"
#include "cool/cooling_analysis.h"
#include "cool/cooling_files.h"
#include "cool/cooling_recording.h"
#include "output/exit_codes.h"
#include "output/failure_report.h"
#include "output/json_text.h"
#include "output/output_files.h"

namespace tovrin::cli {

namespace {

// copper, aluminium, or a constant above 0 (the driver's check).
CLI::Validator conductor_check() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // For CLI11 an empty return accepts the text and any other string is the error shown.
            // The text is left as typed: "copper" stays a word until the analysis looks up its
            // constant.
            if (valid_conductor(text)) return {};
            return text + " is neither copper, aluminium nor a constant above 0";
        },
        "copper, aluminium or a constant");
}

// Adds --coolant and --conductor (copper, aluminium or the constant in
// degrees Celsius).
void add_cooling_analysis_options(CLI::App& command, CoolingAnalysisOptions& options) {
    // Without the option the value stays NaN, which analyse_cooling() takes as the sign to use
    // temperature 2; the help text says so in words, as NaN would tell the user nothing.
    command
        .add_option("--coolant", options.coolant_celsius,
                    "coolant temperature in CEL at the end of the test, for the rise "
                    "(default: temperature 2)")
        ->transform(finite_real());
    command
        .add_option("--conductor", options.conductor,
                    "the winding's conductor: copper (235), aluminium (225), or its constant in "
                    "CEL")
        ->transform(conductor_check())
        ->capture_default_str();
}

struct CoolOptions {
    CoolingOptions recording;
    CoolingAnalysisOptions analysis;
    // Names without a folder, so both files land in the current directory unless --csv or --svg
    // says otherwise.
    std::string csv_path = "cooling_curve.csv";
    std::string svg_path = "cooling_curve.svg";
    bool json = false;
};

// Prints the results for a reader, then the files written. An empty path stands for a file that
// was not written and gets no line; run_cool() turns it into the exit status.
void print_text(const CoolingRecord& record, const CoolingFiles& files) {
    for (const SummaryLine& line : cooling_summary(record, output_symbols())) {
        if (line.part != SummaryPart::Result) continue;  // said while recording
        // A line without a label stands alone at the margin, while a labelled one is indented by
        // two spaces.
        std::cout << (line.label.empty() ? line.shown : "  " + line.label + ": " + line.shown)
                  << "\n";
    }
    if (!files.csv.empty()) std::cout << "wrote " << files.csv << "\n";
    if (!files.svg.empty()) std::cout << "wrote " << files.svg << "\n";
}

// Carries both statuses beside the numbers, because it is printed even when a step failed. After a
// failed fit, for instance, rise_status is still -1 and the winding temperature and rise are still
// NaN, so a script should look at the statuses before it uses the numbers.
void print_json(const CoolingRecord& record, const CoolingFiles& files) {
    const CoolingCurve& curve = record.curve;
    const CoolingAnalysis& fit = record.analysis;
    JsonObject line;
    line.integer("records", static_cast<long long>(curve.times.size()))
        .text("unit", curve.unit)
        .number("cold_resistance", curve.references.cold_resistance)
        .number("t1_cel", curve.references.t1_celsius)
        .number("t2_cel", curve.references.t2_celsius)
        .integer("fit_status", fit.fit_status)
        .number("r0", fit.r0)
        .number("tau_s", fit.tau_s)
        .number("r_inf", fit.r_inf)
        .number("residual", fit.residual)
        .integer("rise_status", fit.rise_status)
        .number("coolant_cel", fit.coolant_celsius)
        .number("winding_cel", fit.winding_celsius)
        .number("rise_k", fit.rise_kelvin)
        .text("csv", files.csv)
        .text("svg", files.svg);
    std::cout << line.str() << "\n";
}

// Works through the steps so that early failures cost little: output paths first, then the
// instrument, then the long recording. The result and the files come out before the fit and rise
// statuses are looked at, so a curve that cannot be fitted is still kept, and only the exit status
// tells of the failure.
int run_cool(Session& session, const CoolOptions& options) {
    // A recording takes minutes: a file it cannot write must not be found
    // out only at its end.
    for (const std::string& path : {options.csv_path, options.svg_path}) {
        std::string error;
        // Stops at the first path that fails, before the session is opened, and returns the usage
        // status because the path came from an option.
        if (!check_writable(path, error)) {
            std::cerr << "tovrin: " << error << "\n";
            return kExitUsage;
        }
    }
    int exit_status = 0;
    if (!open_or_report(session, exit_status)) return exit_status;
    // With --json the steps go to stderr, the result alone to stdout.
    std::ostream& steps = options.json ? std::cerr : std::cout;
    CoolingCurve curve;
    // Without a complete recording there is nothing to analyse, so this leaves before any result
    // is printed or curve file written.
    if (record_cooling_curve(session, options.recording, curve, steps) != 0) return kExitFailure;
    CoolingAnalysis analysis = analyse_cooling(curve, options.analysis);
    // Built after opening, since session.identity() is filled in only by a successful open.
    CoolingRecord record{.identity = session.identity(),
                         .date = local_date_now(),
                         .curve = curve,
                         .analysis = analysis,
                         .options = options.analysis};
    CoolingFiles files = write_cooling_files(record, options.csv_path, options.svg_path);
    if (options.json) {
        print_json(record, files);
    } else {
        print_text(record, files);
    }
    // The fit is tested before the rise because a failed fit leaves rise_status at -1 too; the
    // other order would report the rise and hide the cause.
    if (analysis.fit_status != 0) {
        return report_local_failure("fitting the cooling law", analysis.fit_status);
    }
    if (analysis.rise_status != 0) {
        return report_local_failure("the temperature rise", analysis.rise_status);
    }
    // One missing file is enough for a failure, even when the fit and the rise both succeeded.
    return files.csv.empty() || files.svg.empty() ? kExitFailure : kExitSuccess;
}

}  // namespace

void add_cool_command(CLI::App& app, Subcommands& commands) {
    // CLI11 keeps references to these fields and writes to them while parsing, after this function
    // has returned. On the heap they outlive it, held by the lambda stored in commands.
    auto options = std::make_shared<CoolOptions>();
    CoolingOptions& recording = options->recording;
    CLI::App* cool = app.add_subcommand(
        "cool",
        "record a cooling curve, fit it, tell the hot resistance and the temperature "
        "rise; write it as CSV and SVG");
    cool->add_option("--delay", recording.delay_s, "delay before sampling starts, in s")
        ->transform(real_range(0.0, 3600.0))
        ->capture_default_str();
    // Counted on the meter's clock: with --time-scale 10, a duration of 600 s passes in about 60
    // s.
    cool->add_option("--duration", recording.duration_s,
                     "how long to record, in s of the meter's time")
        ->transform(positive_real())
        ->capture_default_str();
    // This option, --t1 and --t2 show no default in the help, because leaving one out means that
    // the value is measured.
    cool->add_option("--cold-resistance", recording.cold_resistance_ohm,
                     "enter the cold resistance in ohms instead of measuring it")
        ->transform(positive_real());
    // Temperatures in CEL may be zero or negative, so they need only be finite, whereas the
    // resistance above has to be positive.
    cool->add_option("--t1", recording.t1_celsius,
                     "enter temperature 1 (of the cold winding) in CEL instead of measuring it")
        ->transform(finite_real());
    cool->add_option("--t2", recording.t2_celsius,
                     "enter temperature 2 (of the coolant at the end) in CEL instead of "
                     "measuring it")
        ->transform(finite_real());
    cool->add_option("--max-points", recording.max_points, "most records read back")
        ->transform(int_range(1, 100000))
        ->capture_default_str();
    cool->add_option("--time-scale", recording.time_scale,
                     "with --sim: the simulated meter's clock runs this much faster")
        ->transform(positive_real())
        ->capture_default_str();
    add_cooling_analysis_options(*cool, options->analysis);
    cool->add_option("--csv", options->csv_path, "CSV output file")->capture_default_str();
    cool->add_option("--svg", options->svg_path, "SVG output file")->capture_default_str();
    cool->add_flag("--json", options->json,
                   "the result as one JSON object on stdout (the steps on stderr)");
    // Capturing the pointer by value shares the struct and does not copy it, so the run sees what
    // the parser stores after this line.
    commands.push_back({cool, [options](Session& session) { return run_cool(session, *options); }});
}

}  // namespace tovrin::cli
