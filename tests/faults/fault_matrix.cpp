/*
 * Describes each family of driver calls twice, as the call itself and as the messages it should
 * send, so that a test can compare the two. One table holds the lists that both buses share; the
 * two bus functions answer for the open and the measurement themselves and take the rest from it.
 * run_family makes the call and gathers its outputs into one result. The arguments in run_family
 * and the texts in the lists describe the same calls, so change them together.
 */
#include "faults/fault_matrix.h"

#include <cstdlib>
#include <iterator>

namespace tovrin::faults {

namespace {

struct FamilyEntry {
    Family family;
    const char* name;
    // Without the measurement's wait and the open, whose messages differ
    // by bus.
    Messages messages;
};

// The empty lists of the open and the measurement are never used by the bus functions, but those
// of close and local are real expectations: nothing is sent. The texts carry the line end, though
// run_family passes "*CLS" without one.
const FamilyEntry kFamilies[] = {
    {.family = Family::kOpen, .name = "Open", .messages = {}},
    {.family = Family::kSend, .name = "Send", .messages = {"*CLS\n"}},
    {.family = Family::kReceive, .name = "Receive", .messages = {"*IDN?\n"}},
    {.family = Family::kConfigure,
     .name = "Configure",
     .messages = {":INIT:CONT 0\n", ":SENSE:RES:RANG 1OHM\n", ":SENSE:RES:RES MAX\n"}},
    {.family = Family::kMeasure, .name = "Measure", .messages = {}},
    {.family = Family::kStatus, .name = "Status", .messages = {"SYST:ERR?\n"}},
    {.family = Family::kComparator, .name = "Comparator", .messages = {":SORT:COMP:DATA?\n"}},
    {.family = Family::kCoolingSetUp,
     .name = "CoolingSetUp",
     .messages = {":CCUR:CLE\n", ":CCUR:DEL 0.5\n"}},
    {.family = Family::kCoolingReadOut, .name = "CoolingReadOut", .messages = {"CCUR:DATA?\n"}},
    {.family = Family::kDisplaySystem,
     .name = "DisplaySystem",
     .messages = {":OUTP:TTLTRG0:LEVEL 0\n", ":OUTP:TTLTRG1:LEVEL 1\n"}},
    {.family = Family::kClose, .name = "Close", .messages = {}},
    {.family = Family::kLocal, .name = "Local", .messages = {}},
};

const FamilyEntry& entry(Family family) {
    for (const FamilyEntry& each : kFamilies) {
        if (each.family == family) return each;
    }
    // A family without a row falls back to the open's, so it would get the name "Open" and an
    // empty list instead of an error.
    return kFamilies[0];
}

}  // namespace

const char* family_name(Family family) {
    return entry(family).name;
}

Messages gpib_messages(Family family) {
    switch (family) {
        case Family::kOpen:
            return {"*RST\n",   "*CLS\n",    "*IDN?\n", "STAT:OPER:ENAB 512\n",
                    "*ESE 8\n", "*SRE 160\n"};
        case Family::kMeasure:
            // The start's read of the events, then the service request of the
            // end of conversion and its event.
            return {":STAT:OPER:EVEN?\n", ":INIT\n", ":STAT:OPER:EVEN?\n", ":FETCH?\n"};
        default:
            return entry(family).messages;
    }
}

// The lists are compared whole and in order, so the measurement has "*ESR?" here where GPIB waits
// for a service request.
Messages serial_messages(Family family) {
    switch (family) {
        case Family::kOpen:
            return {"*RST\n", "*IDN?\n"};
        case Family::kMeasure:
            // Under the fast clock the measurement is over by the first poll.
            return {":STAT:OPER:EVEN?\n", ":INIT\n", "*ESR?\n", ":STAT:OPER:EVEN?\n", ":FETCH?\n"};
        default:
            return entry(family).messages;
    }
}

FamilyResult run_family(Family family, int instrumentID, const char* text) {
    FamilyResult result;
    char answer[tovrin_MAX_CMD] = {};
    switch (family) {
        // Makes no call and leaves the code at 0, which reads as success; the caller must open the
        // meter itself.
        case Family::kOpen:
            break;
        case Family::kSend:
            result.code = tovrin_send_scpi(instrumentID, text != nullptr ? text : "*CLS");
            break;
        case Family::kReceive:
            result.code =
                tovrin_receive_scpi(instrumentID, text != nullptr ? text : "*IDN?", answer);
            result.answer = answer;
            break;
        case Family::kConfigure:
            result.code = tovrin_config_meas_mode(instrumentID, TOVRIN_MODE_SINGLE, TOVRIN_RANGE_2,
                                                  TOVRIN_RESOL_HIGH);
            break;
        case Family::kMeasure:
            result.code = tovrin_meas_start(instrumentID);
            // The read runs only after a good start, so a failed start keeps its own code and an
            // empty answer.
            if (result.code == 0)
                result.code = tovrin_meas_read(instrumentID, &result.reading, answer);
            result.answer = answer;
            break;
        case Family::kStatus:
            result.code = tovrin_system_error(instrumentID);
            break;
        case Family::kComparator: {
            int data[4] = {-1, -1, -1, -1};
            result.code = tovrin_get_comp_data(instrumentID, data);
            break;
        }
        case Family::kCoolingSetUp:
            result.code = tovrin_cool_meas_init(instrumentID, 1, 0.5);
            break;
        case Family::kCoolingReadOut: {
            double times[kReadOutRoom] = {};
            double values[kReadOutRoom] = {};
            // Set beforehand, so that a count the driver never wrote differs from a count of 0.
            result.records = kNotWritten;
            result.code = tovrin_cool_read_meas_max(instrumentID, times, values, answer,
                                                    kReadOutRoom, &result.records);
            break;
        }
        case Family::kDisplaySystem:
            result.code = tovrin_system_output(instrumentID, 1, 0);
            break;
        case Family::kClose:
            result.code = tovrin_close(instrumentID);
            break;
        case Family::kLocal:
            result.code = tovrin_local_gpib(instrumentID);
            break;
    }
    return result;
}

std::chrono::duration<double> time_bound(const Expectation& expect, double timeout_seconds) {
    // One time-out of 0.1 s gives 2 * 1 * 0.1 + 1 = 1.2 s; no time-outs and 60 s of volume give 61
    // s.
    return std::chrono::duration<double>(2.0 * expect.timeouts * timeout_seconds + 1.0 +
                                         expect.volume_seconds);
}

std::string long_answer_kept(std::size_t characters) {
    const std::string identity = "TOVRIN,SIMULATED METER,0,1.0";
    std::string all = identity;
    for (int i = 1; i < 6; ++i) all += ";" + identity;
    // Six identities of 28 characters and five separators make 173. Keeping 148 leaves five
    // identities with their separators (145) and "TOV".
    return all.substr(0, characters);
}

bool skip_awaiting(const char* awaiting) {
    // Only the variable's presence counts: set to "0" or to nothing, it still runs the rows.
    return awaiting != nullptr && std::getenv("TOVRIN_FAULTS_RUN_AWAITING") == nullptr;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Messages messages_from(const Messages& all, std::size_t first) {
    // Guards the iterator below, which must not pass the end. With seven messages, first 6 gives
    // the last one and first 7 gives none.
    if (first >= all.size()) return {};
    return Messages(all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
}

}  // namespace tovrin::faults
