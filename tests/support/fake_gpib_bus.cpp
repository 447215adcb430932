#include "support/fake_gpib_bus.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tovrin::testing {

using gpib::kIbstaCmpl;
using gpib::kIbstaEnd;
using gpib::kIbstaErr;
using gpib::kIbstaRqs;
using gpib::kIbstaTimo;

void FakeGpibBus::fail_call(const std::string& operation, int nth, int error) {
    pending_failures_[operation].push_back(call_counts_[operation] + nth);
    failure_error_[operation] = error;
}

void FakeGpibBus::fail_always(const std::string& operation, int error) {
    always_failing_[operation] = error;
}

void FakeGpibBus::answer(const std::string& query, const std::string& reply) {
    scripted_answers[query].push_back(reply + "\r\n");
}

bool FakeGpibBus::should_fail(const std::string& operation) {
    int number = ++call_counts_[operation];
    auto always = always_failing_.find(operation);
    if (always != always_failing_.end()) {
        last_error_ = always->second;
        return true;
    }
    std::vector<int>& pending = pending_failures_[operation];
    auto hit = std::find(pending.begin(), pending.end(), number);
    if (hit == pending.end()) return false;
    pending.erase(hit);
    last_error_ = failure_error_[operation];
    return true;
}

int FakeGpibBus::finish(const std::string& operation, int ok_status) {
    if (should_fail(operation)) return kIbstaErr;
    last_error_ = 0;
    return ok_status;
}

int FakeGpibBus::ibdev(int, int, int, int, int, int) {
    calls.push_back("ibdev");
    if (ibdev_fails) {
        last_error_ = gpib::kEdvr;
        return -1;
    }
    if (ibdev_result_override <= 0) return ibdev_result_override;
    int descriptor = next_descriptor_++;
    open_descriptors.push_back(descriptor);
    return descriptor;
}

int FakeGpibBus::ibonl(int ud, int online) {
    calls.push_back("ibonl " + std::to_string(ud) + " " + std::to_string(online));
    open_descriptors.erase(std::remove(open_descriptors.begin(), open_descriptors.end(), ud),
                           open_descriptors.end());
    return kIbstaCmpl;
}

int FakeGpibBus::ibpad(int, int pad) {
    calls.push_back("ibpad " + std::to_string(pad));
    return finish("ibpad", kIbstaCmpl);
}

int FakeGpibBus::ibtmo(int, int tmo) {
    calls.push_back("ibtmo " + std::to_string(tmo));
    return finish("ibtmo", kIbstaCmpl);
}

int FakeGpibBus::ibclr(int) {
    calls.push_back("ibclr");
    return finish("ibclr", kIbstaCmpl);
}

int FakeGpibBus::ibeos(int, int eos) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", eos);
    calls.push_back(std::string("ibeos ") + text);
    return finish("ibeos", kIbstaCmpl);
}

int FakeGpibBus::ibwrt(int, const void* data, long count) {
    std::string bytes(static_cast<const char*>(data), static_cast<std::size_t>(count));
    calls.push_back("ibwrt " + bytes);
    writes.push_back(bytes);
    if (should_fail("ibwrt")) {
        last_count_ = 0;
        return kIbstaErr;
    }
    last_error_ = 0;
    last_count_ = count;
    std::string query = bytes;
    if (!query.empty() && query.back() == '\n') query.pop_back();
    auto scripted = scripted_answers.find(query);
    if (scripted != scripted_answers.end() && !scripted->second.empty()) {
        replies.push_back(Reply{scripted->second.front()});
        scripted->second.pop_front();
    }
    if (on_write) on_write(bytes);
    return kIbstaCmpl;
}

int FakeGpibBus::ibrd(int, void* buffer, long count) {
    calls.push_back("ibrd " + std::to_string(count));
    if (on_read) on_read();
    bool injected = should_fail("ibrd");
    if (replies.empty()) {
        last_count_ = forced_count.value_or(0);
        forced_count.reset();
        last_error_ = injected ? last_error_ : gpib::kEabo;
        return kIbstaErr | kIbstaTimo;
    }
    Reply& front = replies.front();
    std::size_t taken = std::min(front.bytes.size(), static_cast<std::size_t>(count));
    std::memcpy(buffer, front.bytes.data(), taken);
    front.bytes.erase(0, taken);
    bool fail = front.fail || injected;
    // The instrument marks the last byte of its answer with END.
    bool ended = front.bytes.empty();
    if (ended) replies.pop_front();
    last_count_ = forced_count.value_or(static_cast<long>(taken));
    forced_count.reset();
    if (fail) {
        if (!injected) last_error_ = gpib::kEabo;
        return kIbstaErr | kIbstaTimo;
    }
    last_error_ = 0;
    return kIbstaCmpl | (ended ? kIbstaEnd : 0);
}

int FakeGpibBus::ibloc(int) {
    calls.push_back("ibloc");
    return finish("ibloc", kIbstaCmpl);
}

int FakeGpibBus::ibwait(int, int mask) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", mask);
    calls.push_back(std::string("ibwait ") + text);
    if (should_fail("ibwait")) return kIbstaErr;
    last_error_ = 0;
    if (wait_results.empty()) return kIbstaTimo;
    int result = wait_results.front();
    wait_results.pop_front();
    return result;
}

int FakeGpibBus::ibrsp(int, char* status_byte) {
    calls.push_back("ibrsp");
    if (should_fail("ibrsp")) return kIbstaErr;
    int result = 0;
    if (!poll_results.empty()) {
        result = poll_results.front();
        poll_results.pop_front();
    }
    if (result < 0) {
        last_error_ = -result;
        return kIbstaErr;
    }
    last_error_ = 0;
    *status_byte = static_cast<char>(result);
    return kIbstaCmpl;
}

std::vector<std::string> FakeGpibBus::calls_starting(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : calls) {
        if (call.rfind(prefix, 0) == 0) found.push_back(call);
    }
    return found;
}

}  // namespace tovrin::testing
