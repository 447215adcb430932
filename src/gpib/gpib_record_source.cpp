// Cooling-curve records over GPIB: one line of records separated by "," and
// ended by a line feed, read one byte per ibrd.
#include "gpib/gpib_record_source.h"

#include <chrono>

#include "core/monotonic_clock.h"
#include "exchange/record_source.h"
#include "gpib/gpib_bus.h"
#include "gpib/gpib_route.h"
#include "gpib/gpib_slots.h"
#include "gpib/gpib_state.h"
#include "tovrin.h"

namespace tovrin::gpib {

namespace {

using exchange::ReadoutRules;
using exchange::RecordStep;

constexpr char kRecordSeparator = ',';
constexpr char kLineEnd = '\n';
// How much of an answer is thrown away after a record that does not fit,
// and for how long, so that an instrument that never ends its line cannot
// hold the caller (the read-out's own bound covers the records before).
constexpr long kMaxDroppedBytes = 64L * 1024L;
constexpr std::chrono::milliseconds kDropBound = std::chrono::seconds(5);

enum class ByteRead { kByte, kFailed, kEmpty };

ByteRead read_one_byte(GpibBus& bus, const GpibSlot& slot, char& byte) {
    long count = 0;
    BusOutcome outcome = gpib_read_raw(bus, slot, &byte, 1, count);
    // A failed read counts as failed even when it delivered its byte.
    if (outcome.failed) return ByteRead::kFailed;
    return count == 0 ? ByteRead::kEmpty : ByteRead::kByte;
}

// Reads and drops the rest of the line, up to its line feed or the bound.
void drop_rest_of_line(GpibBus& bus, const GpibSlot& slot) {
    char byte = 0;
    const std::chrono::milliseconds started = core::monotonic_clock().now();
    for (long dropped = 0; dropped < kMaxDroppedBytes; ++dropped) {
        if (core::monotonic_clock().now() - started >= kDropBound) return;
        if (read_one_byte(bus, slot, byte) != ByteRead::kByte || byte == kLineEnd) return;
    }
}

RecordStep failure(int code) {
    return RecordStep{.kind = RecordStep::kFailure, .code = code};
}

// One line read byte by byte: a failed read leaves the rest of the line
// unknown, so the read-out ends at once.
constexpr ReadoutRules kGpibRules{
    .failures_in_row = 1,
    .failure_without_records = TOVRIN_ERR_NO_RECORDS,
    .count_on_failure = false,
};

class GpibRecordSource final : public exchange::RecordSource {
public:
    const ReadoutRules& rules() const override { return kGpibRules; }

    // The answer follows the query without a request of its own.
    int begin(int slot) override { return gpib_require_open(slot); }

    RecordStep next(int slot, char* record, std::size_t size) override {
        const GpibSlot* entry = open_gpib_slot(slot);
        if (entry == nullptr) return failure(TOVRIN_ERR_NOT_OPEN);
        // The bus once per record, not per byte: the trace is looked at once.
        GpibBus& bus = gpib_bus();
        std::size_t length = 0;
        char byte = 0;
        for (;;) {
            switch (read_one_byte(bus, *entry, byte)) {
                case ByteRead::kFailed:
                    return failure(TOVRIN_ERR_READ);
                case ByteRead::kEmpty:
                    return failure(TOVRIN_ERR_NO_RECORDS);
                case ByteRead::kByte:
                    break;
            }
            if (byte == kRecordSeparator || byte == kLineEnd) {
                record[length] = '\0';
                RecordStep::Kind kind =
                    byte == kLineEnd ? RecordStep::kLastRecord : RecordStep::kRecord;
                return RecordStep{.kind = kind, .code = 0};
            }
            // A record cut to fit would be stored as another one; it is a
            // failed read instead, and the rest of the answer goes with it.
            if (length + 1 >= size) {
                drop_rest_of_line(bus, *entry);
                return failure(TOVRIN_ERR_READ);
            }
            record[length++] = byte;
        }
    }
};

GpibRecordSource gpib_source;

}  // namespace

exchange::RecordSource& gpib_record_source() {
    return gpib_source;
}

}  // namespace tovrin::gpib
