// What a test program logs of a failure: the text of any status the library
// can return (tovrin_error_message), and the calling thread's last failure
// in words (tovrin_error_detail). Neither touches an instrument, so both
// work before any open.
#include "core/argument_checks.h"
#include "core/exported_call.h"
#include "core/failure_detail.h"
#include "core/status_message.h"
#include "tovrin.h"

using namespace tovrin;

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_error_message(int status, char* message) {
    return core::exported_call(__func__, core::kNoInstrument, [&] {
        // Any int is a status to explain; the buffer is the one thing to check.
        if (int code = core::check_pointer_arg(message, -2); code != 0) return code;
        core::write_status_message(status, message, tovrin_MAX_CMD);
        return 0;
    });
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_error_detail(char* message) {
    return core::exported_call(__func__, core::kNoInstrument, [&] {
        if (message == nullptr) return -1;
        core::copy_failure_detail(message);
        return 0;
    });
}
