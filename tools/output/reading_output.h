// How the commands print a reading: in engineering units for people
// ("1.2346 mΩ"), as the driver returned it with --raw ("0.00123457 OHM"),
// or as JSON fields with --json ("value":0.00123457,"unit":"OHM").
#pragma once

#include <string>

#include "output/json_text.h"

namespace tovrin::cli {

struct Reading {
    double value = 0.0;
    std::string unit;
};

enum class OutputStyle { Text, Raw, Json };

struct OutputOptions {
    bool raw = false;
    bool json = false;
    OutputStyle style() const {
        return json ? OutputStyle::Json : raw ? OutputStyle::Raw : OutputStyle::Text;
    }
};

// The reading as Text (with `digits` significant digits) or Raw prints it.
std::string reading_text(const Reading& reading, OutputStyle style, int digits);
// Adds "value" and "unit" to a JSON line.
JsonObject& add_reading(JsonObject& line, const Reading& reading);

}  // namespace tovrin::cli
