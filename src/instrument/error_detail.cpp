// tovrin_error_detail: the calling thread's last failure, in words.
#include "core/exported_call.h"
#include "core/failure_detail.h"
#include "tovrin.h"

using namespace tovrin;

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_error_detail(char* message) {
    return core::exported_call(__func__, core::kNoInstrument, [&] {
        if (message == nullptr) return -1;
        core::copy_failure_detail(message);
        return 0;
    });
}
