// The one entry and exit of every exported function. Below the exported
// functions code returns its code and leaves driver_status alone; the call's
// status is stored here, once, as the call ends. Whatever has to surround
// every exported call belongs in exported_call and nowhere else.
#pragma once

#include <utility>

namespace tovrin::core {

// What a call ends with: its status, 0 or the code of the check or exchange
// that failed, which driver_status keeps; or, with status 0, a value the
// instrument reported (the first error of its queue, no measurement running,
// no records), which the call returns in the status's place.
class CallResult {
public:
    // A status. Implicit, so that a call's code can simply be returned.
    CallResult(int status) : status_(status) {}  // NOLINT(google-explicit-constructor)

    static CallResult reported(int value) {
        CallResult result(0);
        result.reported_ = value;
        return result;
    }

    int status() const { return status_; }
    // The exported function's return value.
    int returned() const { return status_ != 0 ? status_ : reported_; }

private:
    int status_;
    int reported_ = 0;
};

inline CallResult reported(int value) {
    return CallResult::reported(value);
}

// The instrumentID of a call that names none: the opens, which find their
// slot, and the platform settings.
inline constexpr int kNoInstrument = 0;

// Takes the process-wide lock; the outermost call of a thread also clears the
// cause scratch of the last-failure detail.
void begin_exported_call();

// Stores the call's status in driver_status, keeps the calling thread's
// last-failure detail when the outermost call fails, and releases the lock;
// returns what the call returns. function and instrumentID name the call.
int end_exported_call(const char* function, int instrumentID, const CallResult& result);

// Runs body, the whole of the exported function `function` (its checks, its
// commands, its parse), under the process-wide lock, and ends the call with
// what body returns. Calls of all threads are serialised: one call's shared
// buffers and bus exchange are never interleaved with another's.
template <typename Body>
int exported_call(const char* function, int instrumentID, Body&& body) {
    begin_exported_call();
    const CallResult result = std::forward<Body>(body)();
    return end_exported_call(function, instrumentID, result);
}

}  // namespace tovrin::core
