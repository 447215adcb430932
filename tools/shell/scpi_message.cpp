#include "shell/scpi_message.h"

namespace tovrin::cli {

bool is_query(const std::string& message) {
    char quote = '\0';
    for (char c : message) {
        if (quote != '\0') {
            if (c == quote) quote = '\0';  // a doubled quote reopens at once
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '?') {
            return true;
        }
    }
    return false;
}

}  // namespace tovrin::cli
