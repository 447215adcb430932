// tovrin_trace_enable and tovrin_trace_read: the I/O trace of every bus call,
// recorded in the driver's ring (core/trace_ring.h) and read as text lines.
#include <climits>

#include "core/argument_checks.h"
#include "core/exported_call.h"
#include "core/failure_detail.h"
#include "core/trace_ring.h"
#include "tovrin.h"

using namespace tovrin;

// No instrument is involved, so -1 here means a bad traceOn and not a bad instrumentID. Values
// other than 0 and 1 are refused rather than taken as on.
extern "C" TOVRIN_API int TOVRIN_CALL tovrin_trace_enable(int traceOn) {
    return core::exported_call(__func__, core::kNoInstrument, [&] {
        if (int code = core::check_args({{.value = traceOn, .min = 0, .max = 1, .code = -1}});
            code != 0) {
            return code;
        }
        core::set_trace(traceOn == 1);
        return 0;
    });
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_trace_read(char* buffer, int bufferSize,
                                                        int* written) {
    return core::exported_call(__func__, core::kNoInstrument, [&] {
        if (int code = core::first_failure({
                core::check_pointer_arg(buffer, -1),
                core::check_int_arg(bufferSize, 1, INT_MAX, -2),
                core::check_pointer_arg(written, -3),
            });
            code != 0) {
            return code;
        }
        std::size_t needed = 0;
        std::size_t drained =
            core::trace_drain(buffer, static_cast<std::size_t>(bufferSize), needed);
        *written = static_cast<int>(drained);
        // Nothing taken although a line waits: not "nothing waiting", or
        // that line would never come out.
        if (needed > 0) {
            core::note_cause("the oldest waiting line needs a buffer of ");
            core::add_to_cause(static_cast<long long>(needed));
            core::add_to_cause(" bytes");
            return -2;
        }
        return 0;
    });
}
