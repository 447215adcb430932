#include "measure/trend_plot.h"

#include <algorithm>
#include <cmath>

#include "output/svg_plot.h"

namespace tovrin::cli {

std::string trend_plot_svg(const TrendRecord& record) {
    const ReadingStatistics& statistics = record.summary.statistics;
    double largest = 0.0;
    for (double value : record.values) {
        if (std::isfinite(value)) largest = std::max(largest, std::fabs(value));
    }
    ScaledUnit axis = scaled_unit(largest, statistics.unit, Symbols::Utf8);

    Plot plot;
    plot.title = record.title + ", " + std::to_string(record.values.size()) + " " +
                 record.layout.index_name + (record.values.size() == 1 ? "" : "s");
    plot.x_label = "time since the start in s";
    plot.y_label = "resistance in " + axis.symbol;
    plot.x_from_zero = true;
    PlotSeries line{.x = record.elapsed_s,
                    .y = {},
                    .style = SeriesStyle::Line,
                    .colour = "#9ab8e0",
                    .label = {}};
    for (double value : record.values) line.y.push_back(value * axis.factor);
    PlotSeries points = line;
    points.style = SeriesStyle::Points;
    points.colour = "#5b8fd0";
    points.label = record.layout.index_name + "s";
    plot.series.push_back(std::move(line));
    plot.series.push_back(std::move(points));
    for (const auto& [label, value] : record.setup) plot.notes.push_back(label + ": " + value);
    LogLayout shown = record.layout;
    shown.symbols = Symbols::Utf8;
    for (const std::string& note : summary_lines(record.summary, shown, false)) {
        std::size_t first = note.find_first_not_of(' ');
        plot.notes.push_back(first == std::string::npos ? note : note.substr(first));
    }
    return plot_svg(plot);
}

}  // namespace tovrin::cli
