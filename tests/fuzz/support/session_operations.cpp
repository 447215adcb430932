#include "support/session_operations.h"

#include <string>

#include "support/call_trace.h"
#include "support/guarded_output.h"
#include "tovrin.h"

namespace tovrin::fuzz {

namespace {

constexpr const char* kQueries[8] = {
    "*IDN?",
    ":FETCH?",
    "SYST:ERR?",
    "*ESR?",
    ":STAT:OPER:EVEN?",
    "CCUR:DATA?",
    ":SENS:CORR:TCOM:MAN?",
    "*OPC?",
};

// The longest text that goes out, one more, and texts holding the block
// protocol's control bytes.
const std::string kLongest(tovrin_MAX_CMD, 'A');
const std::string kTooLong(tovrin_MAX_CMD + 1, 'A');
const char* const kCommands[8] = {
    "*RST",
    "*CLS",
    ":INIT",
    ":ABORT",
    kLongest.c_str(),
    kTooLong.c_str(),
    "A\x03"
    "B",
    "\x04"
    "00sr",
};

constexpr int kInstruments[8] = {1, 2, 3, 9, 10, 0, 11, -1};
constexpr int kMaxValues[8] = {0, 1, 2, 3, 5, 8, 16, 100};

void use_instrument(Session& session, unsigned variant) {
    session.instrument = kInstruments[variant];
    trace("instrumentID %d", session.instrument);
}

void send_scpi(Session& session, unsigned variant) {
    int status = tovrin_send_scpi(session.instrument, kCommands[variant]);
    trace("tovrin_send_scpi(%d, command %u) = %d", session.instrument, variant, status);
}

// A receive that read leaves a terminated text (the answer, the part that
// fits, what arrived before a failed read); any other result leaves the
// caller's buffer as it was.
bool leaves_text(int status) {
    return status == 0 || status == TOVRIN_ERR_ANSWER_TOO_LONG || status == TOVRIN_ERR_READ;
}

void receive_scpi(Session& session, unsigned variant) {
    GuardedText answer("tovrin_receive_scpi", "answer_fromSlave");
    int status = tovrin_receive_scpi(session.instrument, kQueries[variant], answer.get());
    trace("tovrin_receive_scpi(%d, \"%s\") = %d, answer \"%.60s\"", session.instrument,
          kQueries[variant], status, answer.written() ? answer.get() : "(untouched)");
    if (leaves_text(status) && !answer.written()) {
        report_fault("tovrin_receive_scpi", "no text in the answer buffer after a read");
    }
    if (!leaves_text(status) && answer.written()) {
        report_fault("tovrin_receive_scpi", "answer buffer written by a call that read nothing");
    }
}

void meas_start(Session& session, unsigned) {
    trace("tovrin_meas_start(%d) = %d", session.instrument, tovrin_meas_start(session.instrument));
}

void meas_read(Session& session, unsigned) {
    Guarded<double> value("tovrin_meas_read", "measuredValue");
    GuardedText unit("tovrin_meas_read", "unit");
    int status = tovrin_meas_read(session.instrument, value.get(), unit.get());
    trace("tovrin_meas_read(%d) = %d, %g %.20s", session.instrument, status,
          status == 0 ? *value.get() : 0.0, status == 0 ? unit.get() : "");
    if (status != 0 && (value.written() || unit.written())) {
        report_fault("tovrin_meas_read", "outputs written by a call that failed");
    }
}

void meas_stop(Session& session, unsigned) {
    trace("tovrin_meas_stop(%d) = %d", session.instrument, tovrin_meas_stop(session.instrument));
}

void get_temp(Session& session, unsigned) {
    Guarded<double> temperature("tovrin_get_temp", "currentTemperature");
    int status = tovrin_get_temp(session.instrument, temperature.get());
    trace("tovrin_get_temp(%d) = %d", session.instrument, status);
}

void get_counters(Session& session, unsigned variant) {
    if (variant % 2 == 0) {
        Guarded<int> data("tovrin_get_comp_data", "data", 4);
        int status = tovrin_get_comp_data(session.instrument, data.get());
        trace("tovrin_get_comp_data(%d) = %d", session.instrument, status);
    } else {
        Guarded<int> data("tovrin_get_class_comp_data", "data", 10);
        int status = tovrin_get_class_comp_data(session.instrument, data.get());
        trace("tovrin_get_class_comp_data(%d) = %d", session.instrument, status);
    }
}

// Both comparators end with "*ESR?" and, on an execution error, the queue.
void comp_limit(Session& session, unsigned variant) {
    const int unit = static_cast<int>(variant % 2);
    if (variant < 4) {
        int status = tovrin_comp_limit(session.instrument, 1, 0, 0.9, 1.1, 1.0, unit);
        trace("tovrin_comp_limit(%d) = %d", session.instrument, status);
    } else {
        const double limits[tovrin_MAX_BINN_LIMIT] = {1, 2, 3, 4, 5, 6, 7, 8};
        int status = tovrin_class_comp_limit(session.instrument, 1, 1, limits, 4.5, unit);
        trace("tovrin_class_comp_limit(%d) = %d", session.instrument, status);
    }
}

void cool_read_one(Session& session, unsigned variant) {
    Guarded<double> value("tovrin_cool_read", "value");
    int status = 0;
    if (variant % 3 == 0) {
        GuardedText unit("tovrin_cool_read_RK", "unit");
        status = tovrin_cool_read_RK(session.instrument, value.get(), unit.get());
    } else if (variant % 3 == 1) {
        status = tovrin_cool_read_t1(session.instrument, value.get());
    } else {
        status = tovrin_cool_read_t2(session.instrument, value.get());
    }
    trace("tovrin_cool_read_%s(%d) = %d",
          variant % 3 == 0   ? "RK"
          : variant % 3 == 1 ? "t1"
                             : "t2",
          session.instrument, status);
}

// The unbounded read-out: the arrays hold every record the meter can send.
void cool_read_meas(Session& session, unsigned) {
    Guarded<double> times("tovrin_cool_read_meas", "timesec", session.record_bound);
    Guarded<double> values("tovrin_cool_read_meas", "value", session.record_bound);
    GuardedText unit("tovrin_cool_read_meas", "unit");
    Guarded<int> count("tovrin_cool_read_meas", "numbers_ofValues");
    int status = tovrin_cool_read_meas(session.instrument, times.get(), values.get(), unit.get(),
                                       count.get());
    trace("tovrin_cool_read_meas(%d) = %d", session.instrument, status);
}

void cool_read_meas_max(Session& session, unsigned variant) {
    const int max_values = kMaxValues[variant];
    const auto size = static_cast<std::size_t>(max_values);
    Guarded<double> times("tovrin_cool_read_meas_max", "timesec", size);
    Guarded<double> values("tovrin_cool_read_meas_max", "value", size);
    GuardedText unit("tovrin_cool_read_meas_max", "unit");
    Guarded<int> count("tovrin_cool_read_meas_max", "numbers_ofValues");
    *count.get() = -1;
    int status = tovrin_cool_read_meas_max(session.instrument, times.get(), values.get(),
                                           unit.get(), max_values, count.get());
    trace("tovrin_cool_read_meas_max(%d, %d) = %d, count %d", session.instrument, max_values,
          status, *count.get());
    if (*count.get() < -1 || *count.get() > max_values) {
        report_fault("tovrin_cool_read_meas_max", "numbers_ofValues outside 0..maxValues");
    }
}

void system_error(Session& session, unsigned) {
    trace("tovrin_system_error(%d) = %d", session.instrument,
          tovrin_system_error(session.instrument));
}

void close(Session& session, unsigned) {
    trace("tovrin_close(%d) = %d", session.instrument, tovrin_close(session.instrument));
}

constexpr Operation kSessionOperations[] = {
    {"use_instrument", use_instrument},
    {"send_scpi", send_scpi},
    {"receive_scpi", receive_scpi},
    {"meas_start", meas_start},
    {"meas_read", meas_read},
    {"meas_stop", meas_stop},
    {"get_temp", get_temp},
    {"get_counters", get_counters},
    {"comp_limit", comp_limit},
    {"cool_read_one", cool_read_one},
    {"cool_read_meas", cool_read_meas},
    {"cool_read_meas_max", cool_read_meas_max},
    {"system_error", system_error},
    {"close", close},
};
constexpr std::size_t kSessionOperationCount =
    sizeof kSessionOperations / sizeof *kSessionOperations;

}  // namespace

void run_operation(std::uint8_t choice, const Operation* own, std::size_t own_count,
                   Session& session) {
    const std::size_t index = (choice & 0x1Fu) % (own_count + kSessionOperationCount);
    const unsigned variant = choice >> 5;
    const Operation& operation =
        index < own_count ? own[index] : kSessionOperations[index - own_count];
    operation.run(session, variant);
}

}  // namespace tovrin::fuzz
