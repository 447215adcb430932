#include "core/exported_call.h"

#include "core/driver_state.h"
#include "core/failure_detail.h"
#include "core/process_lock.h"
#include "tovrin.h"

namespace tovrin::core {

namespace detail {
int pinned_interface = -1;
std::atomic<bool> thread_choices_made{false};
}  // namespace detail

using detail::pinned_interface;

namespace {
// Exported calls in progress on the thread that holds the lock; with the
// bus the outermost one pinned (detail::pinned_interface), only the thread
// holding the lock touches it; a call that releases the lock puts both
// aside (suspend_call).
int call_depth = 0;
BusNamer bus_namer = nullptr;
// The longest a call that lets others in waits for one of them to start.
constexpr std::chrono::milliseconds kHandOverLimit{20};
}  // namespace

void begin_exported_call() {
    lock_process();
    if (call_depth++ == 0) {
        begin_failure_detail();
        pinned_interface = -1;
    }
}

int end_exported_call(const char* function, int instrumentID, const CallResult& result) {
    state.driver_status = result.status();
    // A failure, or an instrument error the call read on the way (the
    // meter's own text noted) and returns in the status's place.
    const bool failed = result.status() != 0 || (result.returned() != 0 && cause_noted());
    if (--call_depth == 0 && failed) {
        keep_failure_detail(function, instrumentID, result.returned());
    }
    const int returned = result.returned();
    unlock_process();
    return returned;
}

void open_selects_interface(int kind) {
    state.interface_kind = kind;
    if (thread_interface_choice() >= 0) set_thread_interface_choice(kind);
}

void name_buses_with(BusNamer namer) {
    bus_namer = namer;
}

const char* call_bus_name() {
    return bus_namer != nullptr ? bus_namer() : "?";
}

void pin_call_interface() {
    pinned_interface = call_interface_kind();
}

bool suspend_call(SuspendedCall& kept) {
    if (call_depth != 1) return false;
    kept.depth = call_depth;
    kept.pinned_interface = pinned_interface;
    save_cause(kept.cause);
    call_depth = 0;
    pinned_interface = -1;
    unlock_process();
    return true;
}

void resume_call(const SuspendedCall& kept, bool released) {
    if (!released) return;
    lock_process();
    call_depth = kept.depth;
    pinned_interface = kept.pinned_interface;
    restore_cause(kept.cause);
}

void let_waiting_calls_in() {
    if (!process_lock_wanted()) return;
    const unsigned takes = process_lock_takes();
    run_unlocked([takes] { wait_for_process_lock_taken(takes, kHandOverLimit); });
}

}  // namespace tovrin::core
