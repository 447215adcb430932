/*
 * Writes a run of readings to a stream as text, raw values, CSV or JSON lines, as the layout's
 * format says. The calls go begin(), then write() for a reading, then end(): begin() gives CSV its
 * header, write() puts out one line, and end() adds the summary. summary_lines() words that
 * summary for the formats other than JSON, which gets a single object instead. The stream is
 * flushed after the header, a reading and the summary, so that the output can be followed during
 * the run.
 */
#include "output/reading_log.h"

#include <cmath>
#include <cstdio>

#include "output/number_text.h"

namespace tovrin::cli {

namespace {

// Digits of the spread: it is a small number beside the mean.
constexpr int kSpreadDigits = 3;
// The elapsed time's column in text: right-aligned, to the millisecond.
constexpr std::size_t kElapsedWidth = 9;

std::string raw_value(double value, const std::string& unit) {
    std::string number = number_text(value);
    return unit.empty() ? number : number + " " + unit;
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a"b becomes "a""b".
std::string csv_field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string padded_elapsed(double seconds) {
    std::string text = fixed_text(seconds, 3);
    // 1.5 s becomes 1.500, five characters, so four spaces go in front; a text longer than nine is
    // left whole and pushes the rest of the line out.
    if (text.size() < kElapsedWidth) text.insert(0, kElapsedWidth - text.size(), ' ');
    return text + " s";
}

std::string indexed(const LogLayout& layout, int index) {
    // Sixteen characters hold a 32-bit int with its sign and terminator. Index 7 prints as two
    // spaces and a 7; from 1000 on the column widens.
    char number[16];
    std::snprintf(number, sizeof number, "%3d", index);
    return "  " + layout.index_name + " " + number + ": ";
}

}  // namespace

void ReadingLog::begin(const std::string& title, const SetupLines& setup) {
    if (layout_.format != LogFormat::Csv) return;
    out_ << "# tovrin " << title << "\n";
    for (const auto& [label, value] : setup) out_ << "# " << label << ": " << value << "\n";
    // The column order has to match the Csv case of write(), with the label last and only when it
    // has a name.
    out_ << layout_.index_name << ",time,elapsed_s,value,unit"
         << (layout_.label_name.empty() ? "" : "," + layout_.label_name) << "\n";
    out_.flush();
}

void ReadingLog::write(const LoggedReading& logged) {
    const Reading& reading = logged.reading;
    bool labelled = !layout_.label_name.empty();
    switch (layout_.format) {
        case LogFormat::Text:
            out_ << (layout_.with_index_in_text ? indexed(layout_, logged.index) : "")
                 << logged.time << " " << padded_elapsed(logged.elapsed_s) << "  "
                 << engineering(reading.value, reading.unit, layout_.digits, layout_.symbols)
                 << (labelled ? "  -> " + logged.label : "") << "\n";
            break;
        case LogFormat::Raw:
            out_ << (layout_.with_index_in_text ? indexed(layout_, logged.index) : "")
                 << logged.time << " " << fixed_text(logged.elapsed_s, 3) << " "
                 << raw_value(reading.value, reading.unit)
                 << (labelled ? "  -> " + logged.label : "") << "\n";
            break;
        case LogFormat::Csv:
            // The value goes through number_text(), which keeps the digits needed to read the same
            // double back, whatever layout_.digits says.
            out_ << logged.index << "," << logged.time << "," << fixed_text(logged.elapsed_s, 3)
                 << "," << number_text(reading.value) << "," << csv_field(reading.unit)
                 << (labelled ? "," + csv_field(logged.label) : "") << "\n";
            break;
        case LogFormat::Json: {
            // The elapsed time is rounded to the millisecond, so 1.23456 is written as 1.235
            // rather than with all the digits of the double.
            JsonObject line;
            line.integer(layout_.index_name, logged.index)
                .text("time", logged.time)
                .number("elapsed_s", std::round(logged.elapsed_s * 1000.0) / 1000.0);
            add_reading(line, reading);
            if (labelled) line.text(layout_.label_name, logged.label);
            out_ << line.str() << "\n";
            break;
        }
    }
    // Each reading as it comes, into a file or a pipe too.
    out_.flush();
}

std::vector<std::string> summary_lines(const LogSummary& summary, const LogLayout& layout,
                                       bool raw) {
    const ReadingStatistics& s = summary.statistics;
    // With raw set, digits has no effect: the value is printed in full with its unit as given.
    auto shown = [&](double value, int digits) {
        return raw ? raw_value(value, s.unit) : engineering(value, s.unit, digits, layout.symbols);
    };
    std::string what = layout.index_name + (summary.taken == 1 ? "" : "s");
    std::vector<std::string> lines;
    lines.push_back(std::to_string(summary.taken) + " " + what + " over " +
                    fixed_text(summary.elapsed_s, 3) + " s" +
                    (summary.interrupted ? " (stopped by an interruption)" : "") + ":");
    // Without a counted value there is no mean or extreme to show, and the first line stands
    // without them.
    if (s.count > 0) {
        lines.push_back("  mean: " + shown(s.mean, layout.digits));
        if (s.count > 1) {
            lines.push_back("  standard deviation: " + shown(s.standard_deviation, kSpreadDigits));
        }
        lines.push_back("  min: " + shown(s.min, layout.digits) + " (" + layout.index_name + " " +
                        std::to_string(s.min_index) + ")");
        lines.push_back("  max: " + shown(s.max, layout.digits) + " (" + layout.index_name + " " +
                        std::to_string(s.max_index) + ")");
    }
    if (s.left_out > 0) {
        lines.push_back("  left out: " + std::to_string(s.left_out) +
                        " of another unit or without a value");
    }
    if (summary.skipped > 0) {
        lines.push_back("  starts of the interval dropped: " + std::to_string(summary.skipped) +
                        " (a reading took longer than the interval)");
    }
    return lines;
}

void ReadingLog::end(const LogSummary& summary, const std::vector<std::string>& more_lines,
                     const JsonObject& more_fields) {
    const ReadingStatistics& s = summary.statistics;
    switch (layout_.format) {
        case LogFormat::Text:
        case LogFormat::Raw:
            for (const std::string& line :
                 summary_lines(summary, layout_, layout_.format == LogFormat::Raw)) {
                out_ << line << "\n";
            }
            for (const std::string& line : more_lines) out_ << line << "\n";
            break;
        case LogFormat::Csv:
            // Raw figures, as in the data rows; the # sets the summary apart from them, as it does
            // the setup lines of begin().
            for (const std::string& line : summary_lines(summary, layout_, true)) {
                out_ << "# " << line << "\n";
            }
            for (const std::string& line : more_lines) out_ << "# " << line << "\n";
            break;
        case LogFormat::Json: {
            JsonObject line;
            // The summary member comes first and tells this line from those of write(). more_lines
            // is not used here, just as more_fields is not in the other formats. A figure that is
            // not finite comes out as null.
            line.boolean("summary", true)
                .integer("count", summary.taken)
                .number("elapsed_s", std::round(summary.elapsed_s * 1000.0) / 1000.0)
                .text("unit", s.unit)
                .number("mean", s.mean)
                .number("standard_deviation", s.standard_deviation)
                .number("min", s.min)
                .number("max", s.max)
                .integer("left_out", s.left_out)
                .integer("skipped", summary.skipped)
                .boolean("interrupted", summary.interrupted);
            out_ << line.append(more_fields).str() << "\n";
            break;
        }
    }
    out_.flush();
}

}  // namespace tovrin::cli
