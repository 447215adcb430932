// RS-232 rows of the open (reset on: "*RST", then "*IDN?" and its poll),
// tovrin_send_scpi and tovrin_receive_scpi.
#include "faults/serial_fault_rows.h"

namespace tovrin::faults {

namespace {

using sim::SerialFault;

constexpr const char* kIdentity = "TOVRIN,SIMULATED METER,0,1.0";
}  // namespace

Messages serial_first_of(Family family, std::size_t count) {
    Messages all = serial_messages(family);
    all.resize(count);
    return all;
}

std::vector<SerialRow> serial_exchange_rows() {
    const Messages open_all = serial_messages(Family::kOpen);
    const Messages identify = {"*IDN?\n"};
    return {
        {.name = "OpenSilent",
         .family = Family::kOpen,
         .faults = {{.fault = SerialFault::kSilent}},
         .expect = {.code = TOVRIN_ERR_READ, .timeouts = 1}},
        {.name = "OpenNakLimit",
         .family = Family::kOpen,
         .faults = {{.fault = SerialFault::kNakFrame, .count = 6}},
         .expect = {.code = TOVRIN_ERR_NAK_LIMIT}},
        {.name = "OpenFiveNaks",
         .family = Family::kOpen,
         .faults = {{.fault = SerialFault::kNakFrame, .count = 5}},
         .expect = {.code = 0, .received = open_all, .answer = kIdentity}},
        // Stray replies repeat the frame without counting against the NAK
        // limit, up to ten of them, each once a time-out has passed with no
        // reply behind it.
        {.name = "OpenTenStrayReplies",
         .family = Family::kOpen,
         .faults = {{.fault = SerialFault::kStrayReply, .count = 10}},
         .expect = {.code = 0, .timeouts = 10, .received = open_all, .answer = kIdentity}},
        {.name = "OpenEot",
         .family = Family::kOpen,
         .faults = {{.fault = SerialFault::kEotReply}},
         .expect = {.code = TOVRIN_ERR_EOT}},
        {.name = "OpenCorruptCheckLimit",
         .family = Family::kOpen,
         .faults = {{.fault = SerialFault::kCorruptCheck, .count = 6}},
         .expect = {.code = TOVRIN_ERR_NAK_LIMIT, .received = open_all}},
        {.name = "OpenHangUp",
         .family = Family::kOpen,
         .faults = {{.fault = SerialFault::kHangUp}},
         .expect = {.code = TOVRIN_ERR_READ}},
        {.name = "OpenMissingDevice",
         .family = Family::kOpen,
         .condition = Condition::kMissingDevice,
         .expect = {.code = TOVRIN_COM_ERR_OPEN}},
        // Each reply a little late, but within the time-out.
        {.name = "OpenTrickledAck",
         .family = Family::kOpen,
         .faults = {{.fault = SerialFault::kTrickle}},
         .expect = {.code = 0, .timeouts = 1, .received = open_all, .answer = kIdentity}},

        {.name = "SendSilent",
         .family = Family::kSend,
         .faults = {{.fault = SerialFault::kSilent}},
         .expect = {.code = TOVRIN_ERR_READ, .timeouts = 1}},
        {.name = "SendNakLimit",
         .family = Family::kSend,
         .faults = {{.fault = SerialFault::kNakFrame, .count = 6}},
         .expect = {.code = TOVRIN_ERR_NAK_LIMIT}},
        {.name = "SendStrayReplyLimit",
         .family = Family::kSend,
         .faults = {{.fault = SerialFault::kStrayReply, .count = 11}},
         .expect = {.code = TOVRIN_ERR_NAK_LIMIT, .timeouts = 10}},
        {.name = "SendEot",
         .family = Family::kSend,
         .faults = {{.fault = SerialFault::kEotReply}},
         .expect = {.code = TOVRIN_ERR_EOT}},
        {.name = "SendHangUp",
         .family = Family::kSend,
         .faults = {{.fault = SerialFault::kHangUp}},
         .expect = {.code = TOVRIN_ERR_READ}},
        {.name = "SendOnALineDown",
         .family = Family::kSend,
         .condition = Condition::kLineDown,
         .expect = {.code = TOVRIN_ERR_WRITE}},
        // Every reply just inside the time-out: NAKs to the limit, stray
        // replies (each costing a time-out's wait for a reply behind it),
        // then the ACK. Slow, but within the exchange's bound of 21
        // time-outs: it goes through.
        {.name = "SendRepliesTrickledToTheLimits",
         .family = Family::kSend,
         .faults = {{.fault = SerialFault::kNakFrame, .count = 5},
                    {.fault = SerialFault::kStrayReply, .count = 5},
                    {.fault = SerialFault::kTrickle, .count = 11}},
         .trickle_interval = 0.19,
         .expect = {.code = 0, .timeouts = 21, .received = {"*CLS\n"}}},
        // The same, and five refused answer blocks, on a line whose every
        // piece comes just inside the time-out: only the waits behind the
        // stray replies time out, but the exchange passes its bound and
        // ends.
        {.name = "ReceiveSlowerThanTheExchangeBound",
         .family = Family::kReceive,
         .faults = {{.fault = SerialFault::kNakFrame, .count = 5},
                    {.fault = SerialFault::kStrayReply, .count = 5},
                    {.fault = SerialFault::kCorruptCheck, .count = 5}},
         .reply_pace = 0.19,
         .expect = {.code = TOVRIN_ERR_READ, .timeouts = 21, .received = identify},
         .settle = true},
        // ETX inside the text would end the frame early: refused, nothing sent.
        {
            .name = "SendReservedByte",
            .family = Family::kSend,
            .text = "*ESE 8\x03",
            .expect = {.code = TOVRIN_ERR_RESERVED_BYTE},
        },

        // The meter keeps the answer its poll did not fetch; the next
        // message interrupts it.
        {.name = "ReceiveSilentPoll",
         .family = Family::kReceive,
         .faults = {{.fault = SerialFault::kSilent, .skip = 1}},
         .expect = {.code = TOVRIN_ERR_READ,
                    .timeouts = 2,
                    .received = identify,
                    .residue = -410,
                    .answer = ""}},
        {.name = "ReceiveNakLimit",
         .family = Family::kReceive,
         .faults = {{.fault = SerialFault::kNakFrame, .count = 6}},
         .expect = {.code = TOVRIN_ERR_NAK_LIMIT}},
        {.name = "ReceiveCorruptCheckOnce",
         .family = Family::kReceive,
         .faults = {{.fault = SerialFault::kCorruptCheck}},
         .expect = {.code = 0, .received = identify, .answer = kIdentity}},
        {.name = "ReceiveCorruptCheckLimit",
         .family = Family::kReceive,
         .faults = {{.fault = SerialFault::kCorruptCheck, .count = 6}},
         .expect = {.code = TOVRIN_ERR_NAK_LIMIT, .received = identify}},
        {.name = "ReceiveEotToThePoll",
         .family = Family::kReceive,
         .faults = {{.fault = SerialFault::kEotReply, .skip = 1}},
         .expect = {.code = TOVRIN_ERR_EOT, .received = identify, .answer = ""}},
        {.name = "ReceiveEotForTheBlock",
         .family = Family::kReceive,
         .faults = {{.fault = SerialFault::kEotForBlock}},
         .expect = {.code = TOVRIN_ERR_EOT, .received = identify}},
        // Noise before the STX is skipped: the block is read from its STX,
        // with the check on or off, and the noise is never part of the answer.
        {.name = "ReceiveNoiseBeforeTheBlock",
         .family = Family::kReceive,
         .faults = {{.fault = SerialFault::kNoiseBeforeBlock}},
         .expect = {.code = 0, .received = identify, .answer = kIdentity}},
        {.name = "ReceiveNoiseBeforeTheBlockWithoutCheck",
         .family = Family::kReceive,
         .faults = {{.fault = SerialFault::kNoiseBeforeBlock}},
         .block_check = 0,
         .expect = {.code = 0, .received = identify, .answer = kIdentity}},
        {.name = "ReceiveHangUpOnThePoll",
         .family = Family::kReceive,
         .faults = {{.fault = SerialFault::kHangUp, .skip = 1}},
         .expect = {.code = TOVRIN_ERR_READ, .received = identify}},
        // The block trickles slower than a read may wait.
        {.name = "ReceiveTrickledBlock",
         .family = Family::kReceive,
         .faults = {{.fault = SerialFault::kTrickle, .skip = 1}},
         .trickle_interval = 0.05,
         .expect = {.code = TOVRIN_ERR_READ, .timeouts = 2, .received = identify},
         .settle = true},
        {.name = "ReceiveAnswerTooLong",
         .family = Family::kReceive,
         .text = kLongQuery,
         .expect = {.code = TOVRIN_ERR_ANSWER_TOO_LONG,
                    .received = {std::string(kLongQuery) + "\n"},
                    .answer = long_answer_kept(149)}},
    };
}

std::vector<SerialRow> serial_rows() {
    std::vector<SerialRow> rows = serial_exchange_rows();
    for (SerialRow& row : serial_function_rows()) rows.push_back(std::move(row));
    return rows;
}

}  // namespace tovrin::faults
