/*
 * Stands in for the GPIB library, with the same meter behind whatever descriptor is used. ibwrt()
 * fetches the answer to a query and stores it in pending_, ibrd() hands it out piece by piece, and
 * ibclr() drops it. Successful calls go through done(), which advances the fake clock and sets
 * what iberr() and ibcntl() report. The pending answer and the time-out belong to the bus as a
 * whole, not to one descriptor.
 */
#include "args/meter_gpib_bus.h"

#include <cstring>

namespace tovrin::fuzz {

namespace {
constexpr int kEabo = 6;
constexpr int kLastDescriptor = 30;
}  // namespace

void MeterGpibBus::reset() {
    // clear() could keep the capacity; the swap hands the memory to a temporary that frees it.
    std::string().swap(pending_);
    timeout_code_ = kTimeoutT10s;
    next_descriptor_ = 1;
    last_error_ = 0;
    last_count_ = 0;
}

int MeterGpibBus::done(long count) {
    clock_.advance(kCallTime);
    last_error_ = 0;
    last_count_ = count;
    return gpib::kIbstaCmpl;
}

int MeterGpibBus::ibdev(int, int, int, int tmo, int, int) {
    timeout_code_ = tmo;
    int descriptor = next_descriptor_;
    // Runs through 1 to 30 and starts again: 30 % 30 + 1 is 1, so 0 is not handed out.
    next_descriptor_ = next_descriptor_ % kLastDescriptor + 1;
    done(0);
    return descriptor;
}

int MeterGpibBus::ibonl(int, int) {
    return done(0);
}
int MeterGpibBus::ibpad(int, int) {
    return done(0);
}
int MeterGpibBus::ibtmo(int, int tmo) {
    timeout_code_ = tmo;
    return done(0);
}
int MeterGpibBus::ibeos(int, int) {
    return done(0);
}
int MeterGpibBus::ibloc(int) {
    return done(0);
}

int MeterGpibBus::ibclr(int) {
    pending_.clear();
    return done(0);
}

int MeterGpibBus::ibwrt(int, const void* data, long count) {
    const std::string message(static_cast<const char*>(data), static_cast<std::size_t>(count));
    // A new query replaces an answer not yet read, while a message that is no query leaves it
    // waiting.
    if (MeterAnswers::is_query(message)) {
        MeterAnswer answer = meter_.answer(message);
        if (answer.raw) {
            // Raw bytes get no line end. If there are none, pending_ stays empty and the next read
            // times out, whereas an answer without records still delivers CR LF.
            pending_ = answer.raw_bytes;
        } else {
            pending_.clear();
            for (const std::string& record : answer.records) {
                if (!pending_.empty()) pending_ += ',';
                pending_ += record;
            }
            pending_ += "\r\n";
        }
    }
    return done(count);
}

int MeterGpibBus::ibrd(int, void* buffer, long count) {
    if (pending_.empty() || count <= 0) {
        // The whole time-out passes on the fake clock at once. This path does not use done(),
        // which would set the error back to 0.
        clock_.advance(std::chrono::milliseconds(timeout_milliseconds(timeout_code_)));
        last_error_ = kEabo;
        last_count_ = 0;
        return gpib::kIbstaErr | gpib::kIbstaTimo | gpib::kIbstaCmpl;
    }
    const std::size_t moved = pending_.size() < static_cast<std::size_t>(count)
                                  ? pending_.size()
                                  : static_cast<std::size_t>(count);
    std::memcpy(buffer, pending_.data(), moved);
    pending_.erase(0, moved);
    done(static_cast<long>(moved));
    // END marks the read that empties the answer: ten bytes read four at a time arrive as 4, 4 and
    // 2, and the third read reports it.
    return pending_.empty() ? gpib::kIbstaCmpl | gpib::kIbstaEnd : gpib::kIbstaCmpl;
}

// The meter requests service at once; the poll tells why.
int MeterGpibBus::ibwait(int, int) {
    done(0);
    return gpib::kIbstaCmpl | gpib::kIbstaRqs;
}

int MeterGpibBus::ibrsp(int, char* status_byte) {
    *status_byte = static_cast<char>(meter_.status_byte());
    return done(0);
}

}  // namespace tovrin::fuzz
