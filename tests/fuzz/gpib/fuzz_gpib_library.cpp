// The fuzzing NI-488.2 library; its input format is in fuzz_gpib_library.h.
#include "gpib/fuzz_gpib_library.h"

#include <cstdint>

#include "support/ni_timeouts.h"

// Unmangled names let dlsym find these functions by their plain names.
#define FUZZ_GPIB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using tovrin::fuzz::FuzzInput;

constexpr int kErr = 0x8000;
constexpr int kTimo = 0x4000;
constexpr int kEnd = 0x2000;
constexpr int kRqs = 0x0800;
constexpr int kCmpl = 0x0100;
constexpr int kEdvr = 0;
constexpr int kEabo = 6;

constexpr std::uint8_t kFailBit = 0x80;
constexpr std::uint8_t kTimeoutBit = 0x40;
constexpr std::uint8_t kEndBit = 0x20;
constexpr std::uint8_t kRequestBit = 0x10;
constexpr std::uint8_t kRawStatusBit = 0x08;
constexpr std::uint8_t kCountBit = 0x04;
constexpr std::uint8_t kForgetAnswerBit = 0x02;
constexpr std::uint8_t kNoCompleteBit = 0x01;

// Borrowed, not owned: the object must live until the next attach. Null counts as spent, so a call
// fails instead of dereferencing it.
FuzzInput* input = nullptr;
int last_error = 0;
long last_count = 0;
int timeout_code = tovrin::fuzz::kTimeoutT10s;
long long elapsed_ms = 0;

// The device's answer not yet read: bytes [answer_start, answer_end).
std::uint8_t answer[256];
std::size_t answer_start = 0;
std::size_t answer_end = 0;

void forget_answer() {
    answer_start = answer_end = 0;
}

// Carried from begin_call to finish. input_spent sets the end of the input apart from an ERR the
// input asked for: ibrd can still deliver bytes with the second, none with the first.
struct Call {
    int ibsta;
    bool count_given;
    long count;
    bool input_spent;
    bool failed() const { return (ibsta & kErr) != 0; }
};

// The control byte of a call and what it announces.
Call begin_call() {
    std::uint8_t control = 0;
    if (input == nullptr || !input->take_front(control)) {
        // TIMO makes finish charge this call the current time-out instead of a millisecond, so
        // time keeps passing after the input is spent.
        last_error = kEabo;
        return Call{
            .ibsta = kErr | kTimo | kCmpl, .count_given = true, .count = 0, .input_spent = true};
    }
    Call call{.ibsta = (control & kNoCompleteBit) != 0 ? 0 : kCmpl,
              .count_given = false,
              .count = 0,
              .input_spent = false};
    if ((control & kTimeoutBit) != 0) call.ibsta |= kTimo;
    if ((control & kEndBit) != 0) call.ibsta |= kEnd;
    if ((control & kRequestBit) != 0) call.ibsta |= kRqs;
    // The extra bytes are taken in a fixed order: iberr, raw status, count. Changing it changes
    // what stored inputs mean. Control 0x84 then 0x07 and eight bytes gives ibsta 0x8100, iberr 7
    // and those eight bytes as ibcntl.
    if ((control & kFailBit) != 0) {
        call.ibsta |= kErr;
        last_error = static_cast<std::int8_t>(input->front_byte(kEabo));
    }
    // The raw bits may bring in ERR or TIMO, which failed() and finish() then honour; last_error
    // keeps its earlier value in that case.
    if ((control & kRawStatusBit) != 0) call.ibsta |= input->front_integer<std::uint16_t>();
    if ((control & kCountBit) != 0) {
        call.count_given = true;
        call.count = static_cast<long>(input->front_integer<std::int64_t>());
    }
    if ((control & kForgetAnswerBit) != 0) forget_answer();
    return call;
}

int finish(const Call& call, long moved) {
    last_count = call.count_given ? call.count : moved;
    elapsed_ms += (call.ibsta & kTimo) != 0 ? tovrin::fuzz::timeout_milliseconds(timeout_code) : 1;
    return call.ibsta;
}

int plain_call() {
    return finish(begin_call(), 0);
}

bool spent() {
    return input == nullptr || input->spent();
}

// A new answer from the input when none is pending.
void ensure_answer() {
    // An unread rest goes out before a new answer is taken. With length byte 5 and reads of 3, the
    // first read moves 3 bytes and the second the other 2, without taking another length byte. A
    // length is at most 255, so it fits the buffer.
    if (answer_start != answer_end || spent()) return;
    forget_answer();
    answer_end = input->take_front(answer, input->front_byte());
}

}  // namespace

FUZZ_GPIB_EXPORT void tovrin_fuzz_gpib_attach(FuzzInput* next_input) {
    input = next_input;
    last_error = 0;
    last_count = 0;
    timeout_code = tovrin::fuzz::kTimeoutT10s;
    elapsed_ms = 0;
    forget_answer();
}

FUZZ_GPIB_EXPORT long long tovrin_fuzz_gpib_elapsed_ms() {
    return elapsed_ms;
}

FUZZ_GPIB_EXPORT int ibdev(int, int, int, int tmo, int, int) {
    timeout_code = tmo;
    ++elapsed_ms;
    std::uint8_t choice = 0;
    if (input == nullptr || !input->take_front(choice)) {
        last_error = kEdvr;
        return -1;
    }
    last_error = 0;
    // For example 0x25 (37) gives descriptor 6, 0xF0 gives -8, 0xF8 gives 0 and 0xFF gives 7.
    return choice < 0xF0 ? choice % 32 + 1 : static_cast<int>(choice) - 0xF8;
}

FUZZ_GPIB_EXPORT int ibonl(int, int) {
    return plain_call();
}
FUZZ_GPIB_EXPORT int ibpad(int, int) {
    return plain_call();
}
FUZZ_GPIB_EXPORT int ibtmo(int, int tmo) {
    Call call = begin_call();
    // Set before finish, so a successful call that also carries TIMO is charged the new time-out.
    // A failed call leaves the old one in force.
    if (!call.failed()) timeout_code = tmo;
    return finish(call, 0);
}
FUZZ_GPIB_EXPORT int ibeos(int, int) {
    return plain_call();
}
FUZZ_GPIB_EXPORT int ibloc(int) {
    return plain_call();
}
FUZZ_GPIB_EXPORT int ibwait(int, int) {
    return plain_call();
}

FUZZ_GPIB_EXPORT int ibclr(int) {
    Call call = begin_call();
    // The answer is dropped even when the call itself fails.
    forget_answer();
    return finish(call, 0);
}

FUZZ_GPIB_EXPORT int ibwrt(int, const void*, long count) {
    Call call = begin_call();
    return finish(call, call.failed() ? 0 : count);
}

FUZZ_GPIB_EXPORT int ibrd(int, void* buffer, long count) {
    Call call = begin_call();
    if (call.input_spent || count <= 0) return finish(call, 0);
    ensure_answer();
    std::size_t pending = answer_end - answer_start;
    // count is positive here, so the unsigned comparison cannot turn a negative count into a huge
    // one.
    std::size_t moved =
        static_cast<unsigned long>(count) < pending ? static_cast<std::size_t>(count) : pending;
    auto* out = static_cast<std::uint8_t*>(buffer);
    for (std::size_t byte = 0; byte < moved; ++byte) out[byte] = answer[answer_start + byte];
    answer_start += moved;
    return finish(call, static_cast<long>(moved));
}

FUZZ_GPIB_EXPORT int ibrsp(int, char* status_byte) {
    Call call = begin_call();
    // The caller's byte stays untouched on ERR, and also when the control byte was the last of the
    // input.
    if (!call.failed() && !spent()) *status_byte = static_cast<char>(input->front_byte());
    return finish(call, 0);
}

FUZZ_GPIB_EXPORT int ThreadIberr() {
    return last_error;
}

FUZZ_GPIB_EXPORT long ThreadIbcntl() {
    return last_count;
}
