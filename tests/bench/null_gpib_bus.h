// A GPIB bus that does nothing but hand out one answer, so that a benchmark
// counts the driver's own path: every call succeeds, each write starts the
// answer again, each read takes the next bytes of it (END with its last),
// ibcntl reports what the last write or read moved.
#pragma once

#include <cstring>

#include "gpib/gpib_bus.h"

namespace tovrin::bench {

class NullBus final : public gpib::GpibBus {
public:
    int ibdev(int, int, int, int, int, int) override { return 1; }
    int ibonl(int, int) override { return gpib::kIbstaCmpl; }
    int ibpad(int, int) override { return gpib::kIbstaCmpl; }
    int ibtmo(int, int) override { return gpib::kIbstaCmpl; }
    int ibclr(int) override { return gpib::kIbstaCmpl; }
    int ibeos(int, int) override { return gpib::kIbstaCmpl; }
    int ibwrt(int, const void*, long count) override {
        count_ = count;
        position_ = 0;
        return gpib::kIbstaCmpl;
    }
    int ibrd(int, void* buffer, long count) override {
        const long left = answer_length_ - position_;
        count_ = left < count ? left : count;
        std::memcpy(buffer, answer_ + position_, static_cast<std::size_t>(count_));
        position_ += count_;
        if (position_ < answer_length_) return gpib::kIbstaCmpl;
        position_ = 0;
        return gpib::kIbstaCmpl | gpib::kIbstaEnd;
    }
    int ibloc(int) override { return gpib::kIbstaCmpl; }
    int ibwait(int, int) override { return gpib::kIbstaCmpl; }
    int ibrsp(int, char* byte) override {
        *byte = 0;
        return gpib::kIbstaCmpl;
    }
    int iberr() override { return 0; }
    long ibcntl() override { return count_; }

    // The answer every read takes its bytes from; text must outlive the bus.
    void answer_with(const char* text) {
        answer_ = text;
        answer_length_ = static_cast<long>(std::strlen(text));
        position_ = 0;
    }

private:
    const char* answer_ = "MAKER,MODEL,0,1.0\r\n";
    long answer_length_ = 19;
    long position_ = 0;
    long count_ = 0;
};

}  // namespace tovrin::bench
