#include "status_report.h"

#include <iostream>

#include "tovrin_status_texts.h"

namespace tovrin::cli {

std::string describe_status(int status) {
    std::string text = "error " + std::to_string(status);
    if (const api::StatusText* entry = api::find_status(status)) {
        text += std::string(" (") + entry->short_name + ")";
    }
    return text + ": " + api::status_text(status);
}

int report_failure(const std::string& what, int status) {
    std::cerr << "tovrin: " << what << " failed with " << describe_status(status) << "\n";
    return 1;
}

}  // namespace tovrin::cli
