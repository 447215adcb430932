#include "output/failure_report.h"

#include <iostream>

#include "connection/interruption.h"
#include "output/driver_diagnostics.h"
#include "output/exit_codes.h"
#include "output/gpib_open_hint.h"
#include "output/meter_errors.h"
#include "output/number_text.h"
#include "tovrin.h"

namespace tovrin::cli {

namespace {

// Whether the meter's queue may say why: it refused or could not answer a
// message. Not after argument checks (nothing was sent), nor after a failed
// write or a serial read, where the line itself failed and one more query
// would only wait out another time-out; device errors were read from the
// queue by the driver already.
bool meter_may_know(const Session& session, int status) {
    if (!session.is_open()) return false;
    if (is_meter_error_number(status)) return true;
    if (status == TOVRIN_ERR_NOT_MEASURING || status == TOVRIN_ERR_EOT) return true;
    return status == TOVRIN_ERR_READ && !session.serial();
}

// What a person can do about some failures. The driver's detail, where it
// gives one, already says what the meter did.
std::string standard_hint(const Session& session, int status, bool detailed) {
    if (status == TOVRIN_ERR_READ && session.is_open() && !session.serial()) {
        return "no answer within the bus time-out of " +
               number_text(session.gpib_timeout_seconds()) + " s (--timeout sets it)" +
               (detailed ? "" : ": the meter may have refused the message");
    }
    if (status == TOVRIN_ERR_NOT_MEASURING) {
        return "the meter ended no measurement: it may have refused one, or the bus time-out "
               "is shorter than the measurement (--timeout)";
    }
    return {};
}

// An RS-232 open that got no answer, or none it could take: the meter is
// silent at another address, or it speaks at another baud rate or block
// check. The settings the open tried, and where to look for the meter.
std::string serial_open_hint(const Session& session, int status) {
    if (status != TOVRIN_ERR_READ && status != TOVRIN_ERR_NAK_LIMIT && status != TOVRIN_ERR_EOT) {
        return {};
    }
    const ConnectionOptions& o = session.options();
    std::string device = o.serial_device.empty() ? std::string() : " (" + o.serial_device + ")";
    return "no answer the driver could take from a meter at group " +
           std::to_string(o.group_address) + ", user " + std::to_string(o.user_address) +
           ", block check " + (o.block_check ? "on" : "off") + ", " + std::to_string(o.baud_rate) +
           " baud on COM" + std::to_string(o.serial_port) + device +
           ": the meter's RS-232 settings must match them (--group, --user, --bcc, --baud); "
           "tovrin scan --bus serial looks for it";
}

int report(Session& session, const std::string& what, int status, const std::string& hint,
           const StatusContext& context) {
    // Read before anything else reaches the driver: the detail belongs to
    // this failure.
    std::string detail = driver_failure_detail();
    std::cerr << "tovrin: " << what << " failed: " << describe_status(status, context) << "\n";
    if (!detail.empty()) std::cerr << "tovrin:   " << detail << "\n";
    std::string advice = hint.empty() ? standard_hint(session, status, !detail.empty()) : hint;
    if (!advice.empty()) std::cerr << "tovrin:   " << advice << "\n";
    if (meter_may_know(session, status)) print_meter_errors(read_meter_errors(session));
    return kExitFailure;
}

StatusContext context_of(const Session& session) {
    StatusContext context = opening_context(session.serial());
    context.opening = !session.is_open();
    return context;
}

}  // namespace

void print_meter_errors(const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
        std::cerr << "tovrin:   the meter says: " << entry << "\n";
    }
}

int check_meter_took(Session& session, const std::string& what) {
    std::vector<std::string> errors = read_meter_errors(session);
    if (errors.empty()) return kExitSuccess;
    std::cerr << "tovrin: the meter refused " << what << "\n";
    print_meter_errors(errors);
    return kExitFailure;
}

int report_failure(Session& session, const std::string& what, int status, const std::string& hint) {
    return report(session, what, status, hint, context_of(session));
}

int report_reading_failure(Session& session, int status, const std::string& hint) {
    StatusContext context = context_of(session);
    context.measurement_wait = true;
    report(session, "reading the measurement", status, hint, context);
    return status;
}

int report_step_failure(Session& session, const std::string& what, int status,
                        const std::string& hint) {
    report_failure(session, what, status, hint);
    return status;
}

int report_local_failure(const std::string& what, int status) {
    std::string detail = driver_failure_detail();
    std::cerr << "tovrin: " << what << " failed: " << describe_status(status) << "\n";
    if (!detail.empty()) std::cerr << "tovrin:   " << detail << "\n";
    return kExitFailure;
}

bool open_or_report(Session& session, int& exit_status) {
    int status = session.open();
    if (status == 0) {
        // Ctrl-C during the open: the command ends before it starts.
        if (!interrupted()) return true;
        exit_status = interrupted_exit_status();
        return false;
    }
    if (!session.setup_error().empty()) std::cerr << "tovrin: " << session.setup_error() << "\n";
    std::string hint = session.serial() ? serial_open_hint(session, status) : std::string();
    exit_status = report(session, "opening " + session.where(), status, hint, context_of(session));
    if (status == TOVRIN_ERR_OPEN && !session.serial() && !session.options().simulated) {
        std::cerr << "tovrin: " << gpib_open_hint(driver_failure_detail()) << "\n";
    }
    return false;
}

}  // namespace tovrin::cli
