// A small writer of line plots as SVG, for the cooling curve: axes with
// round tick values, the curve as one polyline, a title and axis labels.
// No plotting dependency.
#pragma once

#include <string>
#include <vector>

namespace tovrin::cli {

struct PlotText {
    std::string title;
    std::string x_label;
    std::string y_label;
};

// The plot of y over x (equal lengths, at least one point) as an SVG
// document. Non-finite points are left out of the curve.
std::string plot_svg(const std::vector<double>& x, const std::vector<double>& y,
                     const PlotText& text);

}  // namespace tovrin::cli
