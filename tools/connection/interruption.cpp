#include "connection/interruption.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace tovrin::cli {

namespace {

struct InterruptionState {
    std::mutex mutex;
    std::condition_variable wake;
    std::atomic<bool> interrupted{false};
    std::atomic<int> signal_number{0};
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
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.signal_number = signal_number;
        shared.interrupted = true;
        shared.wake.notify_all();
    }
    // The stop on a thread of its own: it may wait for the driver's lock
    // (a query in progress), and the watcher stays free for a second
    // interruption, which ends the tool at once.
    std::thread([&shared] {
        // Under the lock: the stop's owner waits for it before it goes away,
        // and one that went away first is not run.
        std::lock_guard<std::mutex> lock(shared.mutex);
        if (StopOnInterruption* stop = shared.stop) {
            stop->ran_ = true;
            stop->stop_();
        }
    }).detach();
    return true;
}

bool interrupted() {
    return state().interrupted;  // without the lock too
}

// Without the lock: a stop that runs under it may ask.
int interrupted_exit_status() {
    return 128 + state().signal_number;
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
