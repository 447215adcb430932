#include "core/exported_call.h"

#include "core/driver_state.h"

namespace tovrin::core {

int end_exported_call(const char* /*function*/, int /*instrumentID*/, const CallResult& result) {
    state.driver_status = result.status();
    return result.returned();
}

}  // namespace tovrin::core
