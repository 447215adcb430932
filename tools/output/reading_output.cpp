#include "output/reading_output.h"

#include "output/engineering_units.h"
#include "output/number_text.h"

namespace tovrin::cli {

std::string reading_text(const Reading& reading, OutputStyle style, int digits) {
    if (style == OutputStyle::Text) {
        return engineering(reading.value, reading.unit, digits, output_symbols());
    }
    std::string number = number_text(reading.value);
    return reading.unit.empty() ? number : number + " " + reading.unit;
}

JsonObject& add_reading(JsonObject& line, const Reading& reading) {
    return line.number("value", reading.value).text("unit", reading.unit);
}

}  // namespace tovrin::cli
