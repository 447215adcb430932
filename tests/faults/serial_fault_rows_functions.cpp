// RS-232 rows of the function families: configuration, measurement,
// status and error queue, comparator data, cooling set-up and read-out,
// display and system, close. Frames count in the order the call sends
// them, a query being its text frame and then its poll.
#include "faults/serial_fault_rows.h"

namespace tovrin::faults {

using sim::SerialFault;

namespace {

// What reading 100,000 blocks may take on a loaded machine.
constexpr double kRecordBoundSeconds = 90.0;
// The driver's wait for a quiet line after the record bound, at most.
constexpr double kSettleSeconds = 2.0;

}  // namespace

std::vector<SerialRow> serial_function_rows() {
    const Messages read_out = {"CCUR:DATA?\n"};
    return {
        {.name = "ConfigureSilentOnTheRange",
         .family = Family::kConfigure,
         .faults = {{.fault = SerialFault::kSilent, .skip = 1}},
         .expect = {.code = TOVRIN_ERR_READ,
                    .timeouts = 1,
                    .received = serial_first_of(Family::kConfigure, 1)}},
        {.name = "ConfigureNakLimit",
         .family = Family::kConfigure,
         .faults = {{.fault = SerialFault::kNakFrame, .count = 6}},
         .expect = {.code = TOVRIN_ERR_NAK_LIMIT}},
        {.name = "ConfigureEotOnTheResolution",
         .family = Family::kConfigure,
         .faults = {{.fault = SerialFault::kEotReply, .skip = 2}},
         .expect = {.code = TOVRIN_ERR_EOT, .received = serial_first_of(Family::kConfigure, 2)}},
        {.name = "ConfigureHangUpOnTheRange",
         .family = Family::kConfigure,
         .faults = {{.fault = SerialFault::kHangUp, .skip = 1}},
         .expect = {.code = TOVRIN_ERR_READ, .received = serial_first_of(Family::kConfigure, 1)}},
        {.name = "ConfigureOnALineDown",
         .family = Family::kConfigure,
         .condition = Condition::kLineDown,
         .expect = {.code = TOVRIN_ERR_WRITE}},

        // Frames: the start's ":STAT:OPER:EVEN?" and its poll, ":INIT",
        // then the wait's "*ESR?" and its poll, and so on.
        {.name = "MeasureDeviceError",
         .family = Family::kMeasure,
         .condition = Condition::kDeviceError,
         .expect = {.code = TOVRIN_ERR_DEVICE_BASE + 22,
                    .received = {":STAT:OPER:EVEN?\n", ":INIT\n", "*ESR?\n", ":ABORT\n", "*ESR?\n",
                                 "SYST:ERR?\n", "SYST:ERR?\n"}}},
        {.name = "MeasureSilentEventStatus",
         .family = Family::kMeasure,
         .faults = {{.fault = SerialFault::kSilent, .skip = 3}},
         .expect = {.code = TOVRIN_ERR_READ,
                    .timeouts = 1,
                    .received = serial_first_of(Family::kMeasure, 2)}},
        {.name = "MeasureEotToThePoll",
         .family = Family::kMeasure,
         .faults = {{.fault = SerialFault::kEotReply, .skip = 4}},
         .expect = {.code = TOVRIN_ERR_EOT, .received = serial_first_of(Family::kMeasure, 3)}},
        {.name = "MeasureNakLimitOnTheStart",
         .family = Family::kMeasure,
         .faults = {{.fault = SerialFault::kNakFrame, .count = 6}},
         .expect = {.code = TOVRIN_ERR_NAK_LIMIT}},
        {.name = "MeasureNakLimitOnTheInit",
         .family = Family::kMeasure,
         .faults = {{.fault = SerialFault::kNakFrame, .skip = 1, .count = 6}},
         .expect = {.code = TOVRIN_ERR_NAK_LIMIT,
                    .received = serial_first_of(Family::kMeasure, 1)}},
        // Replies: the ACK and block of the start's query, its EOT, the
        // ACK of ":INIT", then the hang-up instead of the ACK of "*ESR?".
        {.name = "MeasureHangUp",
         .family = Family::kMeasure,
         .faults = {{.fault = SerialFault::kHangUp, .skip = 4}},
         .expect = {.code = TOVRIN_ERR_READ, .received = serial_first_of(Family::kMeasure, 2)}},
        {.name = "MeasureCorruptCheckOnce",
         .family = Family::kMeasure,
         .faults = {{.fault = SerialFault::kCorruptCheck}},
         .expect = {.code = 0, .received = serial_messages(Family::kMeasure)}},

        {.name = "StatusSilentPoll",
         .family = Family::kStatus,
         .faults = {{.fault = SerialFault::kSilent, .skip = 1}},
         .expect = {.code = TOVRIN_ERR_READ,
                    .timeouts = 2,
                    .received = {"SYST:ERR?\n"},
                    .residue = -410}},
        {.name = "StatusEotForTheBlock",
         .family = Family::kStatus,
         .faults = {{.fault = SerialFault::kEotForBlock}},
         .expect = {.code = TOVRIN_ERR_EOT, .received = {"SYST:ERR?\n"}}},
        {.name = "StatusHangUp",
         .family = Family::kStatus,
         .faults = {{.fault = SerialFault::kHangUp}},
         .expect = {.code = TOVRIN_ERR_READ}},
        {.name = "StatusOnALineDown",
         .family = Family::kStatus,
         .condition = Condition::kLineDown,
         .expect = {.code = TOVRIN_ERR_WRITE}},

        {.name = "ComparatorSilentPoll",
         .family = Family::kComparator,
         .faults = {{.fault = SerialFault::kSilent, .skip = 1}},
         .expect = {.code = TOVRIN_ERR_READ,
                    .timeouts = 2,
                    .received = {":SORT:COMP:DATA?\n"},
                    .residue = -410}},
        {.name = "ComparatorNakLimit",
         .family = Family::kComparator,
         .faults = {{.fault = SerialFault::kNakFrame, .count = 6}},
         .expect = {.code = TOVRIN_ERR_NAK_LIMIT}},
        {.name = "ComparatorNoiseBeforeTheBlock",
         .family = Family::kComparator,
         .faults = {{.fault = SerialFault::kNoiseBeforeBlock}},
         .expect = {.code = 0, .received = {":SORT:COMP:DATA?\n"}}},
        {.name = "ComparatorEotToThePoll",
         .family = Family::kComparator,
         .faults = {{.fault = SerialFault::kEotReply, .skip = 1}},
         .expect = {.code = TOVRIN_ERR_EOT, .received = {":SORT:COMP:DATA?\n"}}},

        {.name = "CoolingSetUpNakLimitOnTheDelay",
         .family = Family::kCoolingSetUp,
         .faults = {{.fault = SerialFault::kNakFrame, .skip = 1, .count = 6}},
         .expect = {.code = TOVRIN_ERR_NAK_LIMIT,
                    .received = serial_first_of(Family::kCoolingSetUp, 1)}},
        {.name = "CoolingSetUpSilent",
         .family = Family::kCoolingSetUp,
         .faults = {{.fault = SerialFault::kSilent}},
         .expect = {.code = TOVRIN_ERR_READ, .timeouts = 1}},
        {.name = "CoolingSetUpHangUp",
         .family = Family::kCoolingSetUp,
         .faults = {{.fault = SerialFault::kHangUp}},
         .expect = {.code = TOVRIN_ERR_READ}},

        // Three failed blocks in a row end the read-out, each a read of
        // the block's start and one of its text.
        {.name = "CoolingReadOutSilentPoll",
         .family = Family::kCoolingReadOut,
         .faults = {{.fault = SerialFault::kSilent, .skip = 1}},
         .expect = {.code = TOVRIN_ERR_READ,
                    .timeouts = 6,
                    .received = read_out,
                    .residue = -410,
                    .records = 0}},
        {.name = "CoolingReadOutCorruptCheckOnce",
         .family = Family::kCoolingReadOut,
         .faults = {{.fault = SerialFault::kCorruptCheck, .skip = 2}},
         .expect = {.code = 0, .received = read_out, .records = kAllRecords}},
        {.name = "CoolingReadOutNoiseBeforeABlock",
         .family = Family::kCoolingReadOut,
         .faults = {{.fault = SerialFault::kNoiseBeforeBlock, .skip = 1}},
         .expect = {.code = 0, .received = read_out, .records = kAllRecords}},
        // The meter ends its answer early: the driver cannot tell.
        {.name = "CoolingReadOutEotForTheThirdBlock",
         .family = Family::kCoolingReadOut,
         .faults = {{.fault = SerialFault::kEotForBlock, .skip = 2}},
         .expect = {.code = 0, .received = read_out, .records = 2}},
        {.name = "CoolingReadOutEotToThePoll",
         .family = Family::kCoolingReadOut,
         .faults = {{.fault = SerialFault::kEotReply, .skip = 1}},
         .expect = {.code = TOVRIN_ERR_NO_RECORDS, .received = read_out, .records = 0}},
        // Replies: the ACK, block 1, block 2, then the hang-up.
        {.name = "CoolingReadOutHangUpAfterTwoRecords",
         .family = Family::kCoolingReadOut,
         .faults = {{.fault = SerialFault::kHangUp, .skip = 3}},
         .expect = {.code = TOVRIN_ERR_READ, .received = read_out, .records = 2}},
        // Block 3 fails its check six times, then EOT comes in place of
        // its repeat.
        {.name = "CoolingReadOutEotAfterAFailedBlock",
         .family = Family::kCoolingReadOut,
         .faults = {{.fault = SerialFault::kCorruptCheck, .skip = 2, .count = 6},
                    {.fault = SerialFault::kEotForBlock, .skip = 8}},
         .expect = {.code = TOVRIN_ERR_NAK_LIMIT, .received = read_out, .records = 2}},
        // Block 2 trickles slower than a read may wait: it and the two
        // reads of its remains fail, and the read-out ends with the first
        // record.
        {.name = "CoolingReadOutTrickledBlock",
         .family = Family::kCoolingReadOut,
         .faults = {{.fault = SerialFault::kTrickle, .skip = 2}},
         .trickle_interval = 0.05,
         .expect = {.code = TOVRIN_ERR_READ, .timeouts = 6, .received = read_out, .records = 1},
         .settle = true},

        // Only the read-out's own bound ends a list that never does. The
        // last record was acknowledged, so the meter's next block is on
        // its way: the recovery waits for the line to fall quiet.
        {.name = "CoolingReadOutEndlessRecords",
         .family = Family::kCoolingReadOut,
         .faults = {{.fault = SerialFault::kEndlessRecords}},
         .expect = {.code = TOVRIN_ERR_RECORD_LIMIT,
                    .received = read_out,
                    .records = kReadOutRoom,
                    .volume_seconds = kRecordBoundSeconds},
         .settle = true},
        // The same with the next exchange at once: the read-out itself left
        // the line quiet, so that block does not meet it.
        {.name = "CoolingReadOutEndlessRecordsThenAtOnce",
         .family = Family::kCoolingReadOut,
         .faults = {{.fault = SerialFault::kEndlessRecords}},
         .expect = {.code = TOVRIN_ERR_RECORD_LIMIT,
                    .received = read_out,
                    .records = kReadOutRoom,
                    .volume_seconds = kRecordBoundSeconds + kSettleSeconds}},

        {.name = "DisplaySystemNakLimitOnTheSecondPin",
         .family = Family::kDisplaySystem,
         .faults = {{.fault = SerialFault::kNakFrame, .skip = 1, .count = 6}},
         .expect = {.code = TOVRIN_ERR_NAK_LIMIT,
                    .received = serial_first_of(Family::kDisplaySystem, 1)}},
        {.name = "DisplaySystemEot",
         .family = Family::kDisplaySystem,
         .faults = {{.fault = SerialFault::kEotReply}},
         .expect = {.code = TOVRIN_ERR_EOT}},
        {.name = "DisplaySystemSilent",
         .family = Family::kDisplaySystem,
         .faults = {{.fault = SerialFault::kSilent}},
         .expect = {.code = TOVRIN_ERR_READ, .timeouts = 1}},
        {.name = "DisplaySystemOnALineDown",
         .family = Family::kDisplaySystem,
         .condition = Condition::kLineDown,
         .expect = {.code = TOVRIN_ERR_WRITE}},

        // Close sends nothing: it neither waits under a fault nor needs the line.
        {.name = "CloseUnderSilence",
         .family = Family::kClose,
         .faults = {{.fault = SerialFault::kSilent}},
         .expect = {.code = 0}},
        {.name = "CloseOnALineDown",
         .family = Family::kClose,
         .condition = Condition::kLineDown,
         .expect = {.code = 0}},
    };
}

}  // namespace tovrin::faults
