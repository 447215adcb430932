#include "status_report.h"

#include <iostream>

#include "core/status_text.h"

namespace tovrin::cli {

std::string describe_status(int status) {
    int count = 0;
    const core::StatusText* table = core::status_table(count);
    std::string name;
    for (int i = 0; i < count; ++i) {
        if (table[i].code == status) name = table[i].name;
    }
    std::string text = "error " + std::to_string(status);
    if (!name.empty()) text += " (" + name + ")";
    return text + ": " + core::status_explanation(status);
}

int report_failure(const std::string& what, int status) {
    std::cerr << "tovrin: " << what << " failed with " << describe_status(status) << "\n";
    return 1;
}

}  // namespace tovrin::cli
