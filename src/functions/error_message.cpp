// tovrin_error_message: the text of any status the library can return, for a
// test program's log. Touches no instrument, so it works before any open.
#include "core/argument_checks.h"
#include "core/exported_call.h"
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
