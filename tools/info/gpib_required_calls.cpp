#include "info/gpib_required_calls.h"

namespace tovrin::cli {

std::vector<std::string> missing_gpib_calls(const std::function<bool(const char*)>& exports,
                                            bool windows) {
    std::vector<std::string> missing;
    for (const RequiredGpibCall& call : kRequiredGpibCalls) {
        if (exports(call.name)) continue;
        if (windows && call.windows_replacement != nullptr && exports(call.windows_replacement)) {
            continue;
        }
        missing.push_back(call.name);
    }
    return missing;
}

}  // namespace tovrin::cli
