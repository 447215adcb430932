// tovrin_trace_enable and tovrin_trace_read: the I/O trace of every bus call,
// recorded in the driver's ring (core/trace_ring.h) and read as text lines.
#include <climits>

#include "core/argument_checks.h"
#include "core/driver_state.h"
#include "core/trace_ring.h"
#include "tovrin.h"

using namespace tovrin;
using core::state;

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_trace_enable(int traceOn) {
    if (!core::begin_call({{.value = traceOn, .min = 0, .max = 1, .code = -1}})) {
        return state.driver_status;
    }
    core::set_trace(traceOn == 1);
    return 0;
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_trace_read(char* buffer, int bufferSize,
                                                        int* written) {
    if (!core::begin_call({})) return state.driver_status;
    if (core::check_pointer_arg(buffer, -1) != 0 ||
        core::check_int_arg(bufferSize, 1, INT_MAX, -2) != 0 ||
        core::check_pointer_arg(written, -3) != 0) {
        return state.driver_status;
    }
    *written = static_cast<int>(core::trace_drain(buffer, static_cast<std::size_t>(bufferSize)));
    return 0;
}
