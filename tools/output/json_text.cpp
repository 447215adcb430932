/*
 * Builds a JSON object as a growing string of members: the typed methods turn their value into
 * JSON text and hand it to add(), which escapes the key and sets the comma. Members keep the order
 * of the calls, and a key added twice appears twice.
 */
#include "output/json_text.h"

#include <cmath>

#include "output/number_text.h"

namespace tovrin::cli {

std::string json_string(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (char c : text) {
        // Unsigned, so that a UTF-8 byte such as 0xC2 is not negative where char is signed and
        // then taken for a control character.
        unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

JsonObject& JsonObject::add(const std::string& key, const std::string& json) {
    if (!body_.empty()) body_ += ",";
    body_ += json_string(key) + ":" + json;
    return *this;
}

JsonObject& JsonObject::text(const std::string& key, const std::string& value) {
    return add(key, json_string(value));
}

JsonObject& JsonObject::number(const std::string& key, double value) {
    return add(key, std::isfinite(value) ? number_text(value) : "null");
}

JsonObject& JsonObject::integer(const std::string& key, long long value) {
    return add(key, std::to_string(value));
}

JsonObject& JsonObject::boolean(const std::string& key, bool value) {
    return add(key, value ? "true" : "false");
}

JsonObject& JsonObject::raw(const std::string& key, const std::string& json) {
    return add(key, json);
}

}  // namespace tovrin::cli
