// A logging run's trend as a picture, drawn as the cooling curve is: the
// readings over the time since the start, joined by a line, the resistance
// in engineering units, and a legend with the run's set-up and summary.
#pragma once

#include <string>
#include <vector>

#include "output/reading_log.h"

namespace tovrin::cli {

struct TrendRecord {
    std::string title;  // "Resistance over time"
    const std::vector<double>& elapsed_s;
    const std::vector<double>& values;
    const LogSummary& summary;
    const LogLayout& layout;
    const SetupLines& setup;  // shown in the legend
};

std::string trend_plot_svg(const TrendRecord& record);

}  // namespace tovrin::cli
