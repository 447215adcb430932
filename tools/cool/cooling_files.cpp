#include "cool/cooling_files.h"

#include "cool/cooling_plot.h"
#include "output/number_text.h"
#include "output/output_files.h"

namespace tovrin::cli {

std::string cooling_csv(const CoolingRecord& record) {
    std::string text = "# tovrin cooling curve\n";
    for (const SummaryLine& line : cooling_summary(record, Symbols::Ascii)) {
        text += "# " + (line.label.empty() ? line.shown : line.label + ": " + line.raw) + "\n";
    }
    text += "time_s,value,unit\n";
    const CoolingCurve& curve = record.curve;
    for (std::size_t i = 0; i < curve.times.size(); ++i) {
        text += number_text(curve.times[i]) + "," + number_text(curve.values[i]) + "," +
                curve.unit + "\n";
    }
    return text;
}

CoolingFiles write_cooling_files(const CoolingRecord& record, const std::string& csv_path,
                                 const std::string& svg_path) {
    return CoolingFiles{.csv = write_or_rescue(csv_path, cooling_csv(record)),
                        .svg = write_or_rescue(svg_path, cooling_plot_svg(record))};
}

}  // namespace tovrin::cli
