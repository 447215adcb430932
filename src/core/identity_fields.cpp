#include "core/identity_fields.h"

#include <string_view>

#include "core/text_writer.h"

namespace tovrin::core {

void copy_identity_field(const char* identity, int field, char* out, std::size_t size) {
    std::string_view rest = identity;
    for (int skipped = 0; skipped < field; ++skipped) {
        std::size_t comma = rest.find(',');
        if (comma == std::string_view::npos) {
            rest = {};
            break;
        }
        rest.remove_prefix(comma + 1);
    }
    std::string_view value = rest.substr(0, rest.find(','));
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    TextWriter(out, size).text(value).finish();
}

}  // namespace tovrin::core
