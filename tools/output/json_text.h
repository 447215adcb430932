// One JSON object on one line, for --json (a line per reading, so that a
// long run can be read as it goes: `jq` takes such a stream as it is).
//
//     JsonObject line;
//     line.number("value", 0.00123457).text("unit", "OHM");
//     out << line.str() << "\n";   // {"value":0.00123457,"unit":"OHM"}
#pragma once

#include <string>

namespace tovrin::cli {

class JsonObject {
public:
    JsonObject& text(const std::string& key, const std::string& value);
    // NaN and infinities, which JSON has no word for, as null.
    JsonObject& number(const std::string& key, double value);
    JsonObject& integer(const std::string& key, long long value);
    JsonObject& boolean(const std::string& key, bool value);
    // value, already JSON (an object or an array).
    JsonObject& raw(const std::string& key, const std::string& json);
    std::string str() const { return "{" + body_ + "}"; }

private:
    JsonObject& add(const std::string& key, const std::string& json);
    std::string body_;
};

// A JSON string with its quotes.
std::string json_string(const std::string& text);

}  // namespace tovrin::cli
