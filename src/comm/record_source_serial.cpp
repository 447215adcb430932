// Cooling-curve records over RS-232: one acknowledged block per record,
// until the instrument sends EOT.
#include "comm/record_source.h"
#include "comm/serial_port.h"
#include "comm/serial_protocol.h"
#include "comm/serial_slots.h"
#include "tovrin.h"

namespace tovrin::comm {

namespace {

class SerialRecordSource final : public RecordSource {
public:
    int begin(int slot) override {
        const core::SerialSlot* entry = open_serial_slot(slot);
        if (entry == nullptr) return TOVRIN_ERR_NOT_OPEN;
        FlushInQ(entry->comPort);
        return serial_send_frame(slot, kPollSelect, {});
    }

    RecordStep next(int slot, char* record, std::size_t size) override {
        // Unlike a single-block answer, nothing is read after the EOT.
        int code = serial_read_block(slot, record, size);
        if (code == 0) return RecordStep{.kind = RecordStep::kRecord, .code = 0};
        if (code == TOVRIN_ERR_EOT) return RecordStep{.kind = RecordStep::kEnd, .code = 0};
        return RecordStep{.kind = RecordStep::kFailure, .code = code};
    }
};

SerialRecordSource serial_source;

}  // namespace

RecordSource& serial_record_source() {
    return serial_source;
}

}  // namespace tovrin::comm
