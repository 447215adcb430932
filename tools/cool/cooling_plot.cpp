#include "cool/cooling_plot.h"

#include <algorithm>
#include <cmath>

#include "cool/svg_plot.h"

namespace tovrin::cli {

namespace {

constexpr int kCurveSteps = 200;
constexpr int kExtrapolationSteps = 40;

// The fitted law from t0 to t1, scaled to the axis's unit.
PlotSeries law(const CoolingAnalysis& fit, double t0, double t1, int steps, double factor) {
    PlotSeries series;
    for (int i = 0; i <= steps; ++i) {
        double t = t0 + (t1 - t0) * i / steps;
        series.x.push_back(t);
        series.y.push_back((fit.r_inf + (fit.r0 - fit.r_inf) * std::exp(-t / fit.tau_s)) * factor);
    }
    return series;
}

std::vector<std::string> notes(const CoolingRecord& record) {
    std::vector<std::string> lines;
    for (const SummaryLine& line : cooling_summary(record, Symbols::Utf8)) {
        if (line.part == SummaryPart::Record && line.label != "records") {
            lines.push_back(line.shown);
        } else {
            lines.push_back(line.label.empty() ? line.shown : line.label + ": " + line.shown);
        }
    }
    return lines;
}

}  // namespace

std::string cooling_plot_svg(const CoolingRecord& record) {
    const CoolingCurve& curve = record.curve;
    const CoolingAnalysis& fit = record.analysis;
    bool fitted = fit.fit_status == 0;
    double largest = 0.0;
    for (double value : curve.values) largest = std::max(largest, std::fabs(value));
    if (fitted) largest = std::max(largest, std::fabs(fit.r0));
    ScaledUnit axis = scaled_unit(largest, curve.unit, Symbols::Utf8);

    Plot plot;
    plot.title = "Cooling curve, " + std::to_string(curve.times.size()) + " points";
    plot.x_label = "time since switch-off in s";
    plot.y_label = "resistance in " + axis.symbol;
    plot.x_from_zero = true;
    PlotSeries points{.x = curve.times,
                      .y = {},
                      .style = SeriesStyle::Points,
                      .colour = "#5b8fd0",
                      .label = "recorded"};
    for (double value : curve.values) points.y.push_back(value * axis.factor);
    plot.series.push_back(std::move(points));
    if (fitted && !curve.times.empty()) {
        PlotSeries fitted_law =
            law(fit, curve.times.front(), curve.times.back(), kCurveSteps, axis.factor);
        fitted_law.colour = "#b03020";
        fitted_law.label = "fitted law";
        plot.series.push_back(std::move(fitted_law));
        PlotSeries back = law(fit, 0.0, curve.times.front(), kExtrapolationSteps, axis.factor);
        back.style = SeriesStyle::DashedLine;
        back.colour = "#b03020";
        back.label = "extrapolated to the switch-off";
        plot.series.push_back(std::move(back));
        PlotSeries hot{.x = {0.0},
                       .y = {fit.r0 * axis.factor},
                       .style = SeriesStyle::Marker,
                       .colour = "#000000",
                       .label = "R0, the resistance at switch-off"};
        plot.series.push_back(std::move(hot));
    }
    plot.notes = notes(record);
    return plot_svg(plot);
}

}  // namespace tovrin::cli
