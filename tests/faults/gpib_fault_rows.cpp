/*
 * Builds the table that drives the GPIB fault matrix test: each row pairs one family of calls with
 * a fault, or with a long answer, and states the outcome to be checked. The test opens the meter
 * where the family needs it, arms the row's fault for one hit after skip passes, runs the call and
 * compares its code, time and messages with expect. It then disarms the fault and checks the
 * recovery, residue included. Expected messages are mostly prefixes cut from the fault-free
 * sequences of gpib_messages, so a change in what the driver sends shows up in many rows at once.
 */
#include "faults/gpib_fault_rows.h"

namespace tovrin::faults {

namespace {

// iberr values (NI-488.2) that the measurement's wait passes on.
constexpr int kEabo = 6;
// Both values are expected as the call's own code, not turned into one of the TOVRIN_ERR_ codes: a
// failed wait gives 16, a failed serial poll 6. In both rows the meter has received just the event
// query and ":INIT", so the call ends there with no fetch and no abort.
constexpr int kEsrq = 16;
// What reading 100,000 records byte by byte may take on a loaded machine.
constexpr double kRecordBoundSeconds = 60.0;

// What the meter has received when an open with reset on breaks off after count messages. The
// device clear and the end-of-string setting are bus calls, not messages, so they do not count:
// the list is *RST, *CLS, *IDN? and the three enables. A count of 3 therefore ends with the
// identity query, which fits a failed read of the identity and also a failed ibeos, the step right
// after it. A count of 5 lacks the last enable, matching the row that lets five writes through and
// fails the sixth.
Messages open_up_to(std::size_t count) {
    // The list comes back by value, so cutting it here leaves the full sequence intact for the
    // other rows.
    Messages all = gpib_messages(Family::kOpen);
    // Shrinking keeps the leading messages in their order. The count must not exceed the length of
    // the list: resize would then pad it with empty strings rather than fail, and the row would
    // expect messages that have no text.
    all.resize(count);
    return all;
}

// The same cut for a family run on an already open meter; the test drops what was received before
// the call, so the messages of the open and of the recorded curve are not part of it. The count is
// not the row's skip, which counts operations of the kind the fault hits. A write failure with
// skip 1 expects 1 message, since the failed write does not reach the meter. A silent measurement
// with skip 1 expects 3: the event query that was answered, ":INIT", which has no answer, and the
// second event query, which gets none.
Messages first_of(Family family, std::size_t count) {
    Messages all = gpib_messages(family);
    // The bound on count is the same as for the open. With the display family a count of 1 keeps
    // the first pin's command and drops the second's, which is the one whose write fails.
    all.resize(count);
    return all;
}

}  // namespace

// The names become the test names through row_name, so each must be unique and made of letters and
// digits, as GoogleTest requires of parameter names. Designated initialisers must follow the order
// in which the members are declared, or the row does not compile. Whatever an expect leaves out
// keeps its default: code 0, no time-outs, nothing received, an empty error queue, and answer and
// records unchecked. A row without received thus claims that nothing reached the meter, as in the
// close rows, where the armed fault changes nothing.
std::vector<GpibRow> gpib_rows() {
    // A residue of -410 belongs to rows where the query arrived but its answer was left unread, so
    // the recovering *IDN? interrupts it. Silent rows leave no answer behind and expect 0, and so
    // do failed opens, because the test opens again with reset on and its *CLS empties the queue.
    // Each time-out adds twice its length to the one second a call is allowed; the endless list
    // has none, so its bound is 1 + 60 = 61 seconds. The read-out takes its answer byte by byte,
    // so its skip of 30 counts bytes and lands in the second record.
    return {
        // Open, reset on: ibclr, *RST, *CLS, *IDN?, ibeos, the three enables.
        {.name = "OpenSilent",
         .family = Family::kOpen,
         .fault = TOVRIN_SIM_FAULT_SILENT,
         .expect = {.code = TOVRIN_ERR_READ, .timeouts = 1, .received = open_up_to(3)}},
        {.name = "OpenWriteFail",
         .family = Family::kOpen,
         .fault = TOVRIN_SIM_FAULT_WRITE_FAIL,
         .expect = {.code = TOVRIN_ERR_WRITE}},
        {.name = "OpenWriteFailOnTheLastEnable",
         .family = Family::kOpen,
         .fault = TOVRIN_SIM_FAULT_WRITE_FAIL,
         .skip = 5,
         .expect = {.code = TOVRIN_ERR_WRITE, .received = open_up_to(5)}},
        {.name = "OpenReadFail",
         .family = Family::kOpen,
         .fault = TOVRIN_SIM_FAULT_READ_FAIL,
         .expect = {.code = TOVRIN_ERR_READ, .received = open_up_to(3)}},
        // A read that reports success with no byte is a failed read: every
        // answer ends with its line end.
        {.name = "OpenEmptyRead",
         .family = Family::kOpen,
         .fault = TOVRIN_SIM_FAULT_EMPTY_READ,
         .expect = {.code = TOVRIN_ERR_READ, .received = open_up_to(3)}},
        {.name = "OpenNoDescriptor",
         .family = Family::kOpen,
         .fault = TOVRIN_SIM_FAULT_OPEN_FAIL,
         .expect = {.code = TOVRIN_ERR_OPEN}},
        {.name = "OpenAddressFail",
         .family = Family::kOpen,
         .fault = TOVRIN_SIM_FAULT_PAD_FAIL,
         .expect = {.code = TOVRIN_ERR_ADDRESS}},
        {.name = "OpenClearFail",
         .family = Family::kOpen,
         .fault = TOVRIN_SIM_FAULT_CLEAR_FAIL,
         .expect = {.code = TOVRIN_ERR_DEVICE_CLEAR}},
        {.name = "OpenEosFail",
         .family = Family::kOpen,
         .fault = TOVRIN_SIM_FAULT_EOS_FAIL,
         .expect = {.code = TOVRIN_ERR_EOS, .received = open_up_to(3)}},
        {.name = "OpenMissingLibrary",
         .family = Family::kOpen,
         .fault = kMissingLibrary,
         .expect = {.code = TOVRIN_ERR_OPEN}},

        {.name = "SendWriteFail",
         .family = Family::kSend,
         .fault = TOVRIN_SIM_FAULT_WRITE_FAIL,
         .expect = {.code = TOVRIN_ERR_WRITE}},

        {.name = "ReceiveSilent",
         .family = Family::kReceive,
         .fault = TOVRIN_SIM_FAULT_SILENT,
         .expect = {.code = TOVRIN_ERR_READ, .timeouts = 1, .received = {"*IDN?\n"}, .answer = ""}},
        {.name = "ReceiveWriteFail",
         .family = Family::kReceive,
         .fault = TOVRIN_SIM_FAULT_WRITE_FAIL,
         .expect = {.code = TOVRIN_ERR_WRITE}},
        // The answer stays in the meter: the next message interrupts it.
        {.name = "ReceiveReadFail",
         .family = Family::kReceive,
         .fault = TOVRIN_SIM_FAULT_READ_FAIL,
         .expect =
             {.code = TOVRIN_ERR_READ, .received = {"*IDN?\n"}, .residue = -410, .answer = ""}},
        {.name = "ReceiveEmptyRead",
         .family = Family::kReceive,
         .fault = TOVRIN_SIM_FAULT_EMPTY_READ,
         .expect =
             {.code = TOVRIN_ERR_READ, .received = {"*IDN?\n"}, .residue = -410, .answer = ""}},
        // What fits is kept, the rest read and dropped: nothing is left for the
        // next message to interrupt.
        {.name = "ReceiveAnswerTooLong",
         .family = Family::kReceive,
         .fault = 0,
         .text = kLongQuery,
         .expect = {.code = TOVRIN_ERR_ANSWER_TOO_LONG,
                    .received = {std::string(kLongQuery) + "\n"},
                    .answer = long_answer_kept(148)}},

        {.name = "ConfigureWriteFail",
         .family = Family::kConfigure,
         .fault = TOVRIN_SIM_FAULT_WRITE_FAIL,
         .expect = {.code = TOVRIN_ERR_WRITE}},
        // The commands before the failure are in effect, none after it is sent.
        {.name = "ConfigureWriteFailOnTheRange",
         .family = Family::kConfigure,
         .fault = TOVRIN_SIM_FAULT_WRITE_FAIL,
         .skip = 1,
         .expect = {.code = TOVRIN_ERR_WRITE, .received = first_of(Family::kConfigure, 1)}},

        // The start reads the operation events (clearing an earlier end of
        // conversion), then sends ":INIT"; the wait reads them again on the
        // request and fetches.
        {.name = "MeasureWriteFail",
         .family = Family::kMeasure,
         .fault = TOVRIN_SIM_FAULT_WRITE_FAIL,
         .expect = {.code = TOVRIN_ERR_WRITE}},
        {.name = "MeasureWriteFailOnTheInit",
         .family = Family::kMeasure,
         .fault = TOVRIN_SIM_FAULT_WRITE_FAIL,
         .skip = 1,
         .expect = {.code = TOVRIN_ERR_WRITE, .received = first_of(Family::kMeasure, 1)}},
        {.name = "MeasureSilentOnTheStart",
         .family = Family::kMeasure,
         .fault = TOVRIN_SIM_FAULT_SILENT,
         .expect = {.code = TOVRIN_ERR_READ,
                    .timeouts = 1,
                    .received = first_of(Family::kMeasure, 1)}},
        {.name = "MeasureSilentInTheWait",
         .family = Family::kMeasure,
         .fault = TOVRIN_SIM_FAULT_SILENT,
         .skip = 1,
         .expect = {.code = TOVRIN_ERR_READ,
                    .timeouts = 1,
                    .received = first_of(Family::kMeasure, 3)}},
        {.name = "MeasureReadFailOnTheStart",
         .family = Family::kMeasure,
         .fault = TOVRIN_SIM_FAULT_READ_FAIL,
         .expect = {.code = TOVRIN_ERR_READ,
                    .received = first_of(Family::kMeasure, 1),
                    .residue = -410}},
        {.name = "MeasureReadFailInTheWait",
         .family = Family::kMeasure,
         .fault = TOVRIN_SIM_FAULT_READ_FAIL,
         .skip = 1,
         .expect = {.code = TOVRIN_ERR_READ,
                    .received = first_of(Family::kMeasure, 3),
                    .residue = -410}},
        // The start's read of the operation events: ":INIT" is not sent.
        {.name = "MeasureEmptyReadOnTheStart",
         .family = Family::kMeasure,
         .fault = TOVRIN_SIM_FAULT_EMPTY_READ,
         .expect = {.code = TOVRIN_ERR_READ,
                    .received = first_of(Family::kMeasure, 1),
                    .residue = -410}},
        // The event answer of the wait: the end of conversion it carried is
        // not taken for "no measurement".
        {.name = "MeasureEmptyReadInTheWait",
         .family = Family::kMeasure,
         .fault = TOVRIN_SIM_FAULT_EMPTY_READ,
         .skip = 1,
         .expect = {.code = TOVRIN_ERR_READ,
                    .received = first_of(Family::kMeasure, 3),
                    .residue = -410}},
        {.name = "MeasureDeviceError",
         .family = Family::kMeasure,
         .fault = TOVRIN_SIM_FAULT_DEVICE_ERROR,
         .expect = {.code = TOVRIN_ERR_DEVICE_BASE + 22,
                    .received = {":STAT:OPER:EVEN?\n", ":INIT\n", "*ESR?\n", ":ABORT\n",
                                 "SYST:ERR?\n", "SYST:ERR?\n"}}},
        {.name = "MeasureWaitFail",
         .family = Family::kMeasure,
         .fault = TOVRIN_SIM_FAULT_WAIT_FAIL,
         .expect = {.code = kEsrq, .received = first_of(Family::kMeasure, 2)}},
        {.name = "MeasurePollFail",
         .family = Family::kMeasure,
         .fault = TOVRIN_SIM_FAULT_POLL_FAIL,
         .expect = {.code = kEabo, .received = first_of(Family::kMeasure, 2)}},

        {.name = "StatusSilent",
         .family = Family::kStatus,
         .fault = TOVRIN_SIM_FAULT_SILENT,
         .expect = {.code = TOVRIN_ERR_READ, .timeouts = 1, .received = {"SYST:ERR?\n"}}},
        {.name = "StatusWriteFail",
         .family = Family::kStatus,
         .fault = TOVRIN_SIM_FAULT_WRITE_FAIL,
         .expect = {.code = TOVRIN_ERR_WRITE}},
        {.name = "StatusReadFail",
         .family = Family::kStatus,
         .fault = TOVRIN_SIM_FAULT_READ_FAIL,
         .expect = {.code = TOVRIN_ERR_READ, .received = {"SYST:ERR?\n"}, .residue = -410}},
        // Not an empty queue: the meter's errors are still in it.
        {.name = "StatusEmptyRead",
         .family = Family::kStatus,
         .fault = TOVRIN_SIM_FAULT_EMPTY_READ,
         .expect = {.code = TOVRIN_ERR_READ, .received = {"SYST:ERR?\n"}, .residue = -410}},

        {.name = "ComparatorSilent",
         .family = Family::kComparator,
         .fault = TOVRIN_SIM_FAULT_SILENT,
         .expect = {.code = TOVRIN_ERR_READ, .timeouts = 1, .received = {":SORT:COMP:DATA?\n"}}},
        {.name = "ComparatorWriteFail",
         .family = Family::kComparator,
         .fault = TOVRIN_SIM_FAULT_WRITE_FAIL,
         .expect = {.code = TOVRIN_ERR_WRITE}},
        {.name = "ComparatorReadFail",
         .family = Family::kComparator,
         .fault = TOVRIN_SIM_FAULT_READ_FAIL,
         .expect = {.code = TOVRIN_ERR_READ, .received = {":SORT:COMP:DATA?\n"}, .residue = -410}},
        {.name = "ComparatorEmptyRead",
         .family = Family::kComparator,
         .fault = TOVRIN_SIM_FAULT_EMPTY_READ,
         .expect = {.code = TOVRIN_ERR_READ,
                    .received = {":SORT:COMP:DATA?\n"},
                    .residue = -410}},

        {.name = "CoolingSetUpWriteFail",
         .family = Family::kCoolingSetUp,
         .fault = TOVRIN_SIM_FAULT_WRITE_FAIL,
         .expect = {.code = TOVRIN_ERR_WRITE}},
        {.name = "CoolingSetUpWriteFailOnTheDelay",
         .family = Family::kCoolingSetUp,
         .fault = TOVRIN_SIM_FAULT_WRITE_FAIL,
         .skip = 1,
         .expect = {.code = TOVRIN_ERR_WRITE, .received = first_of(Family::kCoolingSetUp, 1)}},

        {.name = "CoolingReadOutSilent",
         .family = Family::kCoolingReadOut,
         .fault = TOVRIN_SIM_FAULT_SILENT,
         .expect = {.code = TOVRIN_ERR_NO_RECORDS,
                    .timeouts = 1,
                    .received = {"CCUR:DATA?\n"},
                    .records = kNotWritten}},
        {.name = "CoolingReadOutWriteFail",
         .family = Family::kCoolingReadOut,
         .fault = TOVRIN_SIM_FAULT_WRITE_FAIL,
         .expect = {.code = TOVRIN_ERR_WRITE, .records = kNotWritten}},
        {.name = "CoolingReadOutReadFailAtOnce",
         .family = Family::kCoolingReadOut,
         .fault = TOVRIN_SIM_FAULT_READ_FAIL,
         .expect = {.code = TOVRIN_ERR_NO_RECORDS,
                    .received = {"CCUR:DATA?\n"},
                    .residue = -410,
                    .records = kNotWritten}},
        // In the second record: the first was stored, the count is not written.
        {.name = "CoolingReadOutReadFailAfterARecord",
         .family = Family::kCoolingReadOut,
         .fault = TOVRIN_SIM_FAULT_READ_FAIL,
         .skip = 30,
         .expect = {.code = TOVRIN_ERR_READ,
                    .received = {"CCUR:DATA?\n"},
                    .residue = -410,
                    .records = kNotWritten}},
        {.name = "CoolingReadOutEmptyRead",
         .family = Family::kCoolingReadOut,
         .fault = TOVRIN_SIM_FAULT_EMPTY_READ,
         .expect = {.code = TOVRIN_ERR_NO_RECORDS,
                    .received = {"CCUR:DATA?\n"},
                    .residue = -410,
                    .records = kNotWritten}},

        // Only the read-out's own bound ends a list that never does; what is
        // left of it goes with the next message.
        {.name = "CoolingReadOutEndlessRecords",
         .family = Family::kCoolingReadOut,
         .fault = TOVRIN_SIM_FAULT_ENDLESS_RECORDS,
         .expect = {.code = TOVRIN_ERR_RECORD_LIMIT,
                    .received = {"CCUR:DATA?\n"},
                    .records = kNotWritten,
                    .volume_seconds = kRecordBoundSeconds}},

        {.name = "DisplaySystemWriteFail",
         .family = Family::kDisplaySystem,
         .fault = TOVRIN_SIM_FAULT_WRITE_FAIL,
         .expect = {.code = TOVRIN_ERR_WRITE}},
        {.name = "DisplaySystemWriteFailOnTheSecondPin",
         .family = Family::kDisplaySystem,
         .fault = TOVRIN_SIM_FAULT_WRITE_FAIL,
         .skip = 1,
         .expect = {.code = TOVRIN_ERR_WRITE, .received = first_of(Family::kDisplaySystem, 1)}},

        {.name = "CloseUnderSilence",
         .family = Family::kClose,
         .fault = TOVRIN_SIM_FAULT_SILENT,
         .expect = {.code = 0}},
        {.name = "CloseUnderWriteFail",
         .family = Family::kClose,
         .fault = TOVRIN_SIM_FAULT_WRITE_FAIL,
         .expect = {.code = 0}},
        {.name = "CloseUnderReadFail",
         .family = Family::kClose,
         .fault = TOVRIN_SIM_FAULT_READ_FAIL,
         .expect = {.code = 0}},

        {.name = "LocalFail",
         .family = Family::kLocal,
         .fault = TOVRIN_SIM_FAULT_LOCAL_FAIL,
         .expect = {.code = TOVRIN_ERR_LOCAL}},
    };
}

}  // namespace tovrin::faults
