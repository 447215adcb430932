#include "cool/svg_plot.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "output/number_text.h"

namespace tovrin::cli {

namespace {

constexpr double kWidth = 1000;
constexpr double kHeight = 560;
constexpr double kLeft = 90;
constexpr double kTop = 50;
constexpr double kPlotWidth = 600;
constexpr double kPlotHeight = 430;
constexpr double kLegendLeft = kLeft + kPlotWidth + 30;
constexpr double kLineHeight = 18;
constexpr double kPointRadius = 3;
constexpr double kMarkerRadius = 5;

struct Axis {
    double low;
    double high;
    double step;
};

// Round limits and a tick step of 1, 2 or 5 times a power of ten, about
// five ticks over the data.
Axis nice_axis(double low, double high) {
    if (!(high > low)) {
        double pad = low == 0.0 ? 1.0 : std::fabs(low) * 0.05;
        low -= pad;
        high += pad;
    }
    double raw = (high - low) / 5.0;
    double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        step = factor * power;
        if (step >= raw * (1.0 - 1e-9)) break;
    }
    // A point a hair beyond a round value (60.001 s) keeps the axis at it.
    constexpr double kSlack = 0.01;
    return Axis{std::floor(low / step + kSlack) * step, std::ceil(high / step - kSlack) * step,
                step};
}

std::string escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// As many decimals as the step needs: 0.05 -> 2.
std::string tick_label(double value, double step) {
    int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
    return fixed_text(std::fabs(value) < step * 1e-6 ? 0.0 : value, decimals);
}

bool finite_point(const PlotSeries& series, std::size_t i) {
    return std::isfinite(series.x[i]) && std::isfinite(series.y[i]);
}

class Canvas {
public:
    Canvas(Axis x, Axis y) : x_(x), y_(y) {}
    double px(double v) const { return kLeft + (v - x_.low) / (x_.high - x_.low) * kPlotWidth; }
    double py(double v) const {
        return kTop + kPlotHeight - (v - y_.low) / (y_.high - y_.low) * kPlotHeight;
    }
    const Axis& x() const { return x_; }
    const Axis& y() const { return y_; }

private:
    Axis x_;
    Axis y_;
};

void draw_grid(std::ostream& svg, const Canvas& c) {
    svg << "<g stroke=\"#ddd\">\n";
    for (double v = c.x().low; v <= c.x().high + c.x().step / 2; v += c.x().step) {
        svg << "<line x1=\"" << c.px(v) << "\" y1=\"" << kTop << "\" x2=\"" << c.px(v) << "\" y2=\""
            << kTop + kPlotHeight << "\"/>\n";
    }
    for (double v = c.y().low; v <= c.y().high + c.y().step / 2; v += c.y().step) {
        svg << "<line x1=\"" << kLeft << "\" y1=\"" << c.py(v) << "\" x2=\"" << kLeft + kPlotWidth
            << "\" y2=\"" << c.py(v) << "\"/>\n";
    }
    svg << "</g>\n<g>\n";
    for (double v = c.x().low; v <= c.x().high + c.x().step / 2; v += c.x().step) {
        svg << "<text x=\"" << c.px(v) << "\" y=\"" << kTop + kPlotHeight + 20
            << "\" text-anchor=\"middle\">" << tick_label(v, c.x().step) << "</text>\n";
    }
    for (double v = c.y().low; v <= c.y().high + c.y().step / 2; v += c.y().step) {
        svg << "<text x=\"" << kLeft - 8 << "\" y=\"" << c.py(v) + 4 << "\" text-anchor=\"end\">"
            << tick_label(v, c.y().step) << "</text>\n";
    }
    svg << "</g>\n";
    svg << "<rect x=\"" << kLeft << "\" y=\"" << kTop << "\" width=\"" << kPlotWidth
        << "\" height=\"" << kPlotHeight << "\" fill=\"none\" stroke=\"black\"/>\n";
}

void draw_points(std::ostream& svg, const Canvas& c, const PlotSeries& series) {
    std::size_t count = std::min(series.x.size(), series.y.size());
    bool marker = series.style == SeriesStyle::Marker;
    if (marker) {
        svg << "<g fill=\"none\" stroke=\"" << series.colour << "\" stroke-width=\"2\">\n";
    } else {
        svg << "<g fill=\"" << series.colour << "\" fill-opacity=\"0.6\">\n";
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!finite_point(series, i)) continue;
        svg << "<circle cx=\"" << c.px(series.x[i]) << "\" cy=\"" << c.py(series.y[i]) << "\" r=\""
            << (marker ? kMarkerRadius : kPointRadius) << "\"/>\n";
    }
    svg << "</g>\n";
}

void draw_series(std::ostream& svg, const Canvas& c, const PlotSeries& series) {
    if (series.style == SeriesStyle::Points || series.style == SeriesStyle::Marker) {
        draw_points(svg, c, series);
        return;
    }
    std::size_t count = std::min(series.x.size(), series.y.size());
    svg << "<polyline fill=\"none\" stroke=\"" << series.colour << "\" stroke-width=\"1.3\""
        << (series.style == SeriesStyle::DashedLine ? " stroke-dasharray=\"6,4\"" : "")
        << " points=\"";
    for (std::size_t i = 0; i < count; ++i) {
        if (finite_point(series, i)) svg << c.px(series.x[i]) << "," << c.py(series.y[i]) << " ";
    }
    svg << "\"/>\n";
}

void draw_key(std::ostream& svg, const PlotSeries& series, double y) {
    double x = kLegendLeft;
    if (series.style == SeriesStyle::Points) {
        svg << "<circle cx=\"" << x + 14 << "\" cy=\"" << y - 4 << "\" r=\"3\" fill=\""
            << series.colour << "\"/>\n";
    } else if (series.style == SeriesStyle::Marker) {
        svg << "<circle cx=\"" << x + 14 << "\" cy=\"" << y - 4 << "\" r=\"" << kMarkerRadius
            << "\" fill=\"none\" stroke-width=\"2\" stroke=\"" << series.colour << "\"/>\n";
    } else {
        svg << "<line x1=\"" << x << "\" y1=\"" << y - 4 << "\" x2=\"" << x + 28 << "\" y2=\""
            << y - 4 << "\" stroke=\"" << series.colour << "\" stroke-width=\"2\""
            << (series.style == SeriesStyle::DashedLine ? " stroke-dasharray=\"7,5\"" : "")
            << "/>\n";
    }
    svg << "<text x=\"" << x + 36 << "\" y=\"" << y << "\">" << escape(series.label) << "</text>\n";
}

void draw_legend(std::ostream& svg, const Plot& plot) {
    double y = kTop + 12;
    for (const PlotSeries& series : plot.series) {
        if (series.label.empty()) continue;
        draw_key(svg, series, y);
        y += kLineHeight;
    }
    y += kLineHeight / 2;
    svg << "<g font-size=\"12\">\n";
    for (const std::string& note : plot.notes) {
        bool heading = !note.empty() && note.back() == ':';
        if (heading) y += kLineHeight / 3;
        svg << "<text x=\"" << kLegendLeft << "\" y=\"" << y << "\""
            << (heading ? " font-weight=\"bold\"" : "") << ">" << escape(note) << "</text>\n";
        y += kLineHeight - 2;
    }
    svg << "</g>\n";
}

}  // namespace

std::string plot_svg(const Plot& plot) {
    double x_low = INFINITY, x_high = -INFINITY, y_low = INFINITY, y_high = -INFINITY;
    for (const PlotSeries& series : plot.series) {
        for (std::size_t i = 0; i < std::min(series.x.size(), series.y.size()); ++i) {
            if (!finite_point(series, i)) continue;
            x_low = std::min(x_low, series.x[i]);
            x_high = std::max(x_high, series.x[i]);
            y_low = std::min(y_low, series.y[i]);
            y_high = std::max(y_high, series.y[i]);
        }
    }
    if (!std::isfinite(x_low)) x_low = x_high = y_low = y_high = 0.0;
    if (plot.x_from_zero) x_low = std::min(x_low, 0.0);
    Canvas canvas(nice_axis(x_low, x_high), nice_axis(y_low, y_high));

    std::ostringstream svg;
    svg.precision(6);
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\""
        << kHeight << "\" viewBox=\"0 0 " << kWidth << " " << kHeight
        << "\" font-family=\"sans-serif\" font-size=\"13\">\n";
    svg << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg << "<text x=\"" << kLeft + kPlotWidth / 2 << "\" y=\"30\" text-anchor=\"middle\" "
        << "font-size=\"17\">" << escape(plot.title) << "</text>\n";
    draw_grid(svg, canvas);
    svg << "<text x=\"" << kLeft + kPlotWidth / 2 << "\" y=\"" << kHeight - 25
        << "\" text-anchor=\"middle\">" << escape(plot.x_label) << "</text>\n";
    svg << "<text transform=\"translate(22," << kTop + kPlotHeight / 2
        << ") rotate(-90)\" text-anchor=\"middle\">" << escape(plot.y_label) << "</text>\n";
    // The axes hold every point: nothing to clip.
    for (const PlotSeries& series : plot.series) draw_series(svg, canvas, series);
    draw_legend(svg, plot);
    svg << "</svg>\n";
    return svg.str();
}

}  // namespace tovrin::cli
