#include "svg_plot.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace tovrin::cli {

namespace {

constexpr double kWidth = 800;
constexpr double kHeight = 500;
constexpr double kLeft = 100;
constexpr double kRight = 30;
constexpr double kTop = 50;
constexpr double kBottom = 70;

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
        if (step >= raw) break;
    }
    return Axis{std::floor(low / step) * step, std::ceil(high / step) * step, step};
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

std::string tick_label(double value) {
    std::ostringstream text;
    text.precision(4);
    text << (std::fabs(value) < 1e-15 ? 0.0 : value);
    return text.str();
}

}  // namespace

std::string plot_svg(const std::vector<double>& x, const std::vector<double>& y,
                     const PlotText& text) {
    double x_low = INFINITY, x_high = -INFINITY, y_low = INFINITY, y_high = -INFINITY;
    std::size_t count = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) continue;
        x_low = std::min(x_low, x[i]);
        x_high = std::max(x_high, x[i]);
        y_low = std::min(y_low, y[i]);
        y_high = std::max(y_high, y[i]);
    }
    if (!std::isfinite(x_low)) x_low = x_high = y_low = y_high = 0.0;
    Axis ax = nice_axis(x_low, x_high);
    Axis ay = nice_axis(y_low, y_high);
    double plot_w = kWidth - kLeft - kRight;
    double plot_h = kHeight - kTop - kBottom;
    auto px = [&](double v) { return kLeft + (v - ax.low) / (ax.high - ax.low) * plot_w; };
    auto py = [&](double v) { return kTop + plot_h - (v - ay.low) / (ay.high - ay.low) * plot_h; };

    std::ostringstream svg;
    svg.precision(6);
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\""
        << kHeight << "\" viewBox=\"0 0 " << kWidth << " " << kHeight
        << "\" font-family=\"sans-serif\" font-size=\"13\">\n";
    svg << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg << "<text x=\"" << kWidth / 2 << "\" y=\"28\" text-anchor=\"middle\" font-size=\"17\">"
        << escape(text.title) << "</text>\n";
    svg << "<g stroke=\"#ddd\">\n";
    for (double v = ax.low; v <= ax.high + ax.step / 2; v += ax.step) {
        svg << "<line x1=\"" << px(v) << "\" y1=\"" << kTop << "\" x2=\"" << px(v) << "\" y2=\""
            << kTop + plot_h << "\"/>\n";
    }
    for (double v = ay.low; v <= ay.high + ay.step / 2; v += ay.step) {
        svg << "<line x1=\"" << kLeft << "\" y1=\"" << py(v) << "\" x2=\"" << kLeft + plot_w
            << "\" y2=\"" << py(v) << "\"/>\n";
    }
    svg << "</g>\n<g>\n";
    for (double v = ax.low; v <= ax.high + ax.step / 2; v += ax.step) {
        svg << "<text x=\"" << px(v) << "\" y=\"" << kTop + plot_h + 20
            << "\" text-anchor=\"middle\">" << tick_label(v) << "</text>\n";
    }
    for (double v = ay.low; v <= ay.high + ay.step / 2; v += ay.step) {
        svg << "<text x=\"" << kLeft - 8 << "\" y=\"" << py(v) + 4 << "\" text-anchor=\"end\">"
            << tick_label(v) << "</text>\n";
    }
    svg << "</g>\n";
    svg << "<rect x=\"" << kLeft << "\" y=\"" << kTop << "\" width=\"" << plot_w << "\" height=\""
        << plot_h << "\" fill=\"none\" stroke=\"black\"/>\n";
    svg << "<text x=\"" << kLeft + plot_w / 2 << "\" y=\"" << kHeight - 20
        << "\" text-anchor=\"middle\">" << escape(text.x_label) << "</text>\n";
    svg << "<text transform=\"translate(22," << kTop + plot_h / 2
        << ") rotate(-90)\" text-anchor=\"middle\">" << escape(text.y_label) << "</text>\n";
    svg << "<polyline fill=\"none\" stroke=\"#c0392b\" stroke-width=\"1.5\" points=\"";
    for (std::size_t i = 0; i < count; ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) continue;
        svg << px(x[i]) << "," << py(y[i]) << " ";
    }
    svg << "\"/>\n</svg>\n";
    return svg.str();
}

}  // namespace tovrin::cli
