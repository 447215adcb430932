// Cooling-curve records over RS-232: one acknowledged block per record,
// until the instrument sends EOT. Each record is read under an exchange's
// total bound.
#include "serial/serial_record_source.h"

#include "core/driver_state.h"
#include "exchange/record_source.h"
#include "serial/serial_port.h"
#include "serial/serial_protocol.h"
#include "serial/serial_slots.h"
#include "serial/serial_state.h"
#include "tovrin.h"

namespace tovrin::serial {

namespace {

using exchange::ReadoutRules;
using exchange::RecordStep;

RecordStep failure(int code) {
    return RecordStep{.kind = RecordStep::kFailure, .code = code};
}

// Blocks: a lost or refused block may be followed by the next one, but a
// line that falls silent must not keep the caller waiting for ever.
constexpr ReadoutRules kSerialRules{
    .failures_in_row = 3,
    .failure_without_records = 0,
    .count_on_failure = true,
};

class SerialRecordSource final : public exchange::RecordSource {
public:
    const ReadoutRules& rules() const override { return kSerialRules; }

    int begin(int slot) override {
        ended_ = false;
        lost_record_ = false;
        const SerialSlot* entry = open_serial_slot(slot);
        if (entry == nullptr) return TOVRIN_ERR_NOT_OPEN;
        FlushInQ(entry->comPort);
        return serial_send_frame(*entry, kPollSelect, {});
    }

    RecordStep next(int slot, char* record, std::size_t size) override {
        // Unlike a single-block answer, nothing is read after the EOT.
        if (ended_) return RecordStep{.kind = RecordStep::kEnd, .code = 0};
        const SerialSlot* entry = open_serial_slot(slot);
        if (entry == nullptr) return failure(TOVRIN_ERR_NOT_OPEN);
        ExchangeBound bound(*entry);
        int code = serial_read_block(*entry, record, size);
        if (code == 0) return RecordStep{.kind = RecordStep::kRecord, .code = 0};
        if (code == TOVRIN_ERR_ANSWER_TOO_LONG) {
            // Acknowledged, so the instrument has moved on: the record is
            // lost, and the end of the answer must not read as success.
            lost_record_ = true;
            return failure(code);
        }
        if (code != TOVRIN_ERR_EOT) return failure(code);
        // EOT after refused blocks: the instrument gave the record up. That
        // is a failure, and the answer is over all the same.
        if (serial_state.nak_retry_count > 0) return end_after_failure(TOVRIN_ERR_NAK_LIMIT);
        if (lost_record_) return end_after_failure(TOVRIN_ERR_ANSWER_TOO_LONG);
        return RecordStep{.kind = RecordStep::kEnd, .code = 0};
    }

    // The last record was acknowledged, so the instrument's next block is
    // already on its way.
    void leave_unread(int slot) override {
        if (const SerialSlot* entry = open_serial_slot(slot)) settle_line(entry->comPort);
    }

private:
    RecordStep end_after_failure(int code) {
        ended_ = true;
        return failure(code);
    }

    bool ended_ = false;
    bool lost_record_ = false;
};

SerialRecordSource serial_source;

}  // namespace

exchange::RecordSource& serial_record_source() {
    return serial_source;
}

}  // namespace tovrin::serial
