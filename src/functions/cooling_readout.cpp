// Cooling curve read-out: "CCUR:DATA?" goes out as a command, then the
// records are read from the answer of the bus in use, each stored as it
// arrives. The bounded variant stops storing at the caller's array size and
// reads the rest of the answer only to drop it.
#include <chrono>
#include <limits>

#include "core/answer_parser.h"
#include "core/argument_checks.h"
#include "core/driver_state.h"
#include "core/exported_call.h"
#include "core/failure_detail.h"
#include "core/monotonic_clock.h"
#include "exchange/command_io.h"
#include "exchange/record_source.h"
#include "exchange/transport.h"
#include "tovrin.h"

using namespace tovrin;
using core::state;

namespace {

// The record, its zero included; command_buffer holds it.
constexpr std::size_t kRecordSize = tovrin_MAX_CMD + 1;
static_assert(kRecordSize <= sizeof state.command_buffer);

constexpr int kNoBound = std::numeric_limits<int>::max();

// Records read in one call, stored or dropped: far more than the meter's
// memory holds, so that only a meter that never ends its answer reaches it.
constexpr int kMaxRecordsRead = 100000;

// The longest a read-out may take. The meter's memory holds 2000 records;
// the slowest line, RS-232 at 1200 baud (120 bytes a second), carries one
// as a block of 28 bytes (STX, "400000S 1.234567E-03OHM" and its CR LF,
// ETX, the check character) and our ACK: 2000 * 29 / 120 = 483 s. Twice
// that, rounded up: a meter that trickles its answer (one byte per read, each
// just inside the time-out) is given up here, however few records it sent.
constexpr std::chrono::milliseconds kReadoutBound = std::chrono::seconds(1000);

struct CurveOutputs {
    double* timesec;
    double* value;
    char* unit;
    int max_values;
    int* numbers_ofValues;
};

// "<time>S <value><unit>"; fields that do not parse become NaN and an empty
// unit, and the record counts all the same.
void store_record(const char* record, const CurveOutputs& out, int index) {
    const char* rest = core::parse_reading(record, out.timesec[index]);
    core::parse_reading(rest, out.value[index], out.unit, tovrin_MAX_CMD);
}

core::CallResult read_out(int instrumentID, const CurveOutputs& out) {
    if (int code = exchange::send_command(instrumentID, "CCUR:DATA?"); code != 0) return code;
    exchange::RecordSource& source = exchange::current_transport().record_source();
    const exchange::ReadoutRules& rules = source.rules();
    if (int code = source.begin(instrumentID); code != 0) return code;

    int stored = 0;
    bool dropped = false;
    int failures = 0;
    int records_read = 0;
    int last_failure = 0;
    const std::chrono::milliseconds started = core::monotonic_clock().now();
    for (;;) {
        // The rest of such an answer is left unread: it has no end to read
        // to, or none that comes in time.
        if (core::monotonic_clock().now() - started >= kReadoutBound) {
            core::note_cause("the read-out passed its bound of 1000 s");
            source.leave_unread(instrumentID);
            if (rules.count_on_failure) *out.numbers_ofValues = stored;
            return TOVRIN_ERR_RECORD_LIMIT;
        }
        exchange::RecordStep step = source.next(instrumentID, state.command_buffer, kRecordSize);
        if (step.kind == exchange::RecordStep::kFailure) {
            last_failure = step.code;
            if (++failures < rules.failures_in_row) continue;
            if (rules.count_on_failure) *out.numbers_ofValues = stored;
            bool none_arrived = stored == 0 && !dropped;
            return none_arrived && rules.failure_without_records != 0
                       ? rules.failure_without_records
                       : step.code;
        }
        // An end right after a failed record is the instrument giving that
        // record up: records were lost, so it is the failure's result.
        if (step.kind == exchange::RecordStep::kEnd && failures > 0) {
            if (rules.count_on_failure) *out.numbers_ofValues = stored;
            return last_failure;
        }
        failures = 0;
        if (step.kind == exchange::RecordStep::kEnd) break;
        if (records_read++ == kMaxRecordsRead) {
            core::note_cause("the read-out passed its bound of 100000 records");
            source.leave_unread(instrumentID);
            if (rules.count_on_failure) *out.numbers_ofValues = stored;
            return TOVRIN_ERR_RECORD_LIMIT;
        }
        if (stored < out.max_values) {
            store_record(state.command_buffer, out, stored);
            ++stored;
        } else {
            dropped = true;
        }
        if (step.kind == exchange::RecordStep::kLastRecord) break;
    }
    *out.numbers_ofValues = stored;
    if (dropped) return TOVRIN_ERR_TOO_MANY_RECORDS;
    // Only RS-232 can end without a record (EOT at once): the instrument
    // holds none, which the call reports while its status stays 0.
    if (stored == 0) return core::reported(TOVRIN_ERR_NO_RECORDS);
    return 0;
}

}  // namespace

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_cool_read_meas(int instrumentID, double* timesec,
                                                            double* value, char* unit,
                                                            int* numbers_ofValues) {
    return core::exported_call(__func__, instrumentID, [&]() -> core::CallResult {
        if (int code = core::check_args({core::instrument_check(instrumentID)}); code != 0) {
            return code;
        }
        return read_out(instrumentID, {.timesec = timesec,
                                       .value = value,
                                       .unit = unit,
                                       .max_values = kNoBound,
                                       .numbers_ofValues = numbers_ofValues});
    });
}

extern "C" TOVRIN_API int TOVRIN_CALL tovrin_cool_read_meas_max(int instrumentID, double* timesec,
                                                                double* value, char* unit,
                                                                int maxValues,
                                                                int* numbers_ofValues) {
    return core::exported_call(__func__, instrumentID, [&]() -> core::CallResult {
        if (int code = core::check_args({
                core::instrument_check(instrumentID),
                {.value = maxValues, .min = 0, .max = kNoBound, .code = -2},
            });
            code != 0) {
            return code;
        }
        return read_out(instrumentID, {.timesec = timesec,
                                       .value = value,
                                       .unit = unit,
                                       .max_values = maxValues,
                                       .numbers_ofValues = numbers_ofValues});
    });
}
