// tovrin_revision_query: the driver's version and the firmware revision the
// instrument gave in its identity at open. Sends nothing.
#include "core/argument_checks.h"
#include "core/exported_call.h"
#include "core/text_writer.h"
#include "exchange/transport.h"
#include "tovrin.h"
#include "tovrin_version.h"

using namespace tovrin;

namespace {

void copy_text(char* out, const char* text) {
    core::TextWriter(out, tovrin_MAX_CMD).text(text).finish();
}

}  // namespace

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_revision_query(int instrumentID, char* driverRevision,
                                                            char* instrumentRevision) {
    return core::exported_call(__func__, instrumentID, [&]() -> int {
        if (int code = core::first_failure({
                core::check_args({core::instrument_check(instrumentID)}),
                core::check_pointer_arg(driverRevision, -2),
                core::check_pointer_arg(instrumentRevision, -3),
            });
            code != 0) {
            return code;
        }
        // The driver's version does not depend on an instrument: a program
        // can log it before it opens one.
        copy_text(driverRevision, TOVRIN_VERSION);
        const char* firmware = exchange::current_transport().firmware_revision(instrumentID);
        if (firmware == nullptr) {
            instrumentRevision[0] = '\0';
            return TOVRIN_ERR_NOT_OPEN;
        }
        copy_text(instrumentRevision, firmware);
        return 0;
    });
}
