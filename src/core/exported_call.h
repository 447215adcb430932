// The one entry and exit of every exported function. Below the exported
// functions code returns its code and leaves driver_status alone; the call's
// status is stored here, once, as the call ends. Whatever has to surround
// every exported call belongs in exported_call and nowhere else.
#pragma once

#include <atomic>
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

// The bus of the call in progress (tovrin_GPIB or tovrin_SERIAL): the one it
// pinned, else the calling thread's choice (tovrin_thread_interface), else
// the process-wide interface_kind of the most recent open. Inline: every
// exchange asks.
int call_interface_kind();

// An open's first step: its bus becomes the process-wide choice, and the
// calling thread's as well when the thread has chosen one.
void open_selects_interface(int kind);

// Where a failure's detail takes the name of the call's bus from: the
// message exchange, which knows the routes, names itself here.
using BusNamer = const char* (*)();
void name_buses_with(BusNamer namer);
// The name of the call's bus, "?" before any namer.
const char* call_bus_name();

// Fixes the call's bus to what call_interface_kind gives now, for the rest of
// the call: a call that lets other threads in while it waits keeps its bus
// whatever their opens choose meanwhile.
void pin_call_interface();

// What a call keeps while another thread's calls run in its place.
struct SuspendedCall;

// The call releases the lock for a sleep (suspend) and takes it again
// (resume): what it keeps in process-wide state (its depth, its pinned bus,
// the causes it noted so far) is put aside and back. Only an outermost call
// releases the lock; a nested one keeps it for the sleep. The sleep must not
// touch any state the lock guards.
bool suspend_call(SuspendedCall& kept);
void resume_call(const SuspendedCall& kept, bool released);

// Runs wait with the process lock released, so that other threads' calls
// run while this one sleeps on its meter; wait touches nothing the lock
// guards (a bus call on a descriptor fixed beforehand, a sleep).
template <typename Wait>
void run_unlocked(Wait&& wait);

// Between two exchanges of a long call: when other threads wait for the
// lock, it is released until one of them has taken it (at most a few
// milliseconds), then taken again, the call's state kept as for
// run_unlocked. Costs a load of a counter when nobody waits.
void let_waiting_calls_in();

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

#include "core/driver_state.h"
#include "core/process_lock.h"
#include "core/suspended_call.h"

namespace tovrin::core::detail {
// The bus the call in progress pinned (-1: none), and whether any thread has
// chosen a bus of its own; only the thread holding the lock writes the first.
extern int pinned_interface;
extern std::atomic<bool> thread_choices_made;
}  // namespace tovrin::core::detail

inline int tovrin::core::call_interface_kind() {
    if (detail::pinned_interface >= 0) return detail::pinned_interface;
    if (detail::thread_choices_made.load(std::memory_order_relaxed)) {
        const int chosen = thread_interface_choice();
        if (chosen >= 0) return chosen;
    }
    return state.interface_kind == tovrin_SERIAL ? tovrin_SERIAL : tovrin_GPIB;
}

template <typename Wait>
void tovrin::core::run_unlocked(Wait&& wait) {
    SuspendedCall kept;
    const bool released = suspend_call(kept);
    std::forward<Wait>(wait)();
    resume_call(kept, released);
}
