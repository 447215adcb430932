// tovrin_revision_query: the driver's version and the firmware revision the
// instrument gave in its identity at open. Sends nothing.
#include "exchange/transport.h"
#include "core/argument_checks.h"
#include "core/driver_state.h"
#include "core/text_writer.h"
#include "tovrin.h"
#include "tovrin_version.h"

using namespace tovrin;
using core::state;

namespace {

const char* firmware_revision(int instrumentID) {
    // The route's open test has kept instrumentID inside the side's table.
    return state.interface_kind == tovrin_SERIAL
               ? state.table.serial[instrumentID].firmwareRevision
               : state.table.gpib[instrumentID].firmwareRevision;
}

void copy_text(char* out, const char* text) {
    core::TextWriter(out, tovrin_MAX_CMD).text(text).finish();
}

}  // namespace

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_revision_query(int instrumentID, char* driverRevision,
                                                            char* instrumentRevision) {
    if (!core::begin_call({core::instrument_check(instrumentID)})) return state.driver_status;
    if (core::check_pointer_arg(driverRevision, -2) != 0 ||
        core::check_pointer_arg(instrumentRevision, -3) != 0) {
        return state.driver_status;
    }
    // The driver's version does not depend on an instrument: a program can
    // log it before it opens one.
    copy_text(driverRevision, TOVRIN_VERSION);
    if (!comm::current_transport().slot_open(instrumentID)) {
        instrumentRevision[0] = '\0';
        state.driver_status = TOVRIN_ERR_NOT_OPEN;
        return state.driver_status;
    }
    copy_text(instrumentRevision, firmware_revision(instrumentID));
    return 0;
}
