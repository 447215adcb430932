/*
 * Runs the driver's list of calls through the caller's export test and returns, in list order,
 * those not met; on Windows an exported alternative also meets a call.
 */
#include "info/gpib_required_calls.h"

#include "tovrin_gpib_calls.h"

namespace tovrin::cli {

std::vector<std::string> missing_gpib_calls(const std::function<bool(const char*)>& exports,
                                            bool windows) {
    std::vector<std::string> missing;
    for (const api::GpibCallName& call : api::kGpibCalls) {
        if (exports(call.symbol)) continue;
        if (windows && call.windows_alternative != nullptr && exports(call.windows_alternative)) {
            continue;
        }
        missing.push_back(call.symbol);
    }
    return missing;
}

}  // namespace tovrin::cli
