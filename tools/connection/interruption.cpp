#include "connection/interruption.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace tovrin::cli {

namespace {

struct InterruptionState {
    std::mutex mutex;
    std::condition_variable wake;
    std::atomic<bool> interrupted{false};
    int signal_number = 0;
    StopOnInterruption* stop = nullptr;  // the innermost registered
};

InterruptionState& state() {
    static InterruptionState shared;
    return shared;
}

std::atomic<int> interruptions{0};
std::atomic<bool> graceful{false};

// Said at once: a stop may take up to one bus time-out to show.
constexpr char kFirstNotice[] = "tovrin: interrupted: stopping (Ctrl-C again ends at once)\n";

}  // namespace

void let_command_handle_interruption() {
    graceful = true;
}

bool take_interruption(int signal_number) {
    if (interruptions.fetch_add(1) > 0 || !graceful) return false;
    std::fputs(kFirstNotice, stderr);
    std::fflush(stderr);
    InterruptionState& shared = state();
    std::lock_guard<std::mutex> lock(shared.mutex);
    shared.signal_number = signal_number;
    shared.interrupted = true;
    // Under the lock: the stop's owner waits for it before it goes away.
    if (StopOnInterruption* stop = shared.stop) {
        stop->ran_ = true;
        stop->stop_();
    }
    shared.wake.notify_all();
    return true;
}

bool interrupted() {
    return state().interrupted;
}

int interrupted_exit_status() {
    InterruptionState& shared = state();
    std::lock_guard<std::mutex> lock(shared.mutex);
    return 128 + shared.signal_number;
}

bool sleep_unless_interrupted(std::chrono::steady_clock::time_point until) {
    InterruptionState& shared = state();
    std::unique_lock<std::mutex> lock(shared.mutex);
    return !shared.wake.wait_until(lock, until, [&shared] { return shared.interrupted.load(); });
}

StopOnInterruption::StopOnInterruption(std::function<void()> stop) : stop_(std::move(stop)) {
    InterruptionState& shared = state();
    std::lock_guard<std::mutex> lock(shared.mutex);
    if (shared.interrupted) return;
    outer_ = shared.stop;
    shared.stop = this;
    registered_ = true;
}

StopOnInterruption::~StopOnInterruption() {
    InterruptionState& shared = state();
    std::lock_guard<std::mutex> lock(shared.mutex);
    if (registered_) shared.stop = outer_;
}

bool StopOnInterruption::ran() const {
    std::lock_guard<std::mutex> lock(state().mutex);
    return ran_;
}

}  // namespace tovrin::cli
