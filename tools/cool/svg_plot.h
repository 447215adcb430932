// A small writer of line plots as SVG: axes with round tick values, series
// drawn as points, lines or dashed lines, and a legend beside the plot with
// a key per series and lines of notes. No plotting dependency.
#pragma once

#include <string>
#include <vector>

namespace tovrin::cli {

// Points: filled dots; Marker: a ring around each point, drawn on top
// (a value the eye should find); Line, DashedLine: one polyline.
enum class SeriesStyle { Points, Marker, Line, DashedLine };

struct PlotSeries {
    std::vector<double> x;
    std::vector<double> y;
    SeriesStyle style = SeriesStyle::Line;
    std::string colour = "#c0392b";
    std::string label;  // the legend's key; empty: none
};

struct Plot {
    std::string title;
    std::string x_label;
    std::string y_label;
    std::vector<PlotSeries> series;
    // Lines of text in the legend, below the keys; a line ending in ':' is
    // shown as a heading.
    std::vector<std::string> notes;
    bool x_from_zero = false;
};

// The plot as an SVG document (UTF-8). Non-finite points are left out.
std::string plot_svg(const Plot& plot);

}  // namespace tovrin::cli
