// The signals on POSIX: blocked in every thread and taken by one thread of
// the tool with sigwait, which may call the driver (a handler may not).
#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <thread>

#include "connection/interruption.h"

namespace tovrin::cli {

namespace {

constexpr int kWatched[] = {SIGINT, SIGTERM, SIGHUP};

// The signal's default action on this thread: the tool ends as a program
// ended by it, which the calling shell understands.
[[noreturn]] void end_by(int signal_number) {
    signal(signal_number, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal_number);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    raise(signal_number);
    std::_Exit(128 + signal_number);
}

}  // namespace

void watch_for_interruption() {
    sigset_t watched;
    sigemptyset(&watched);
    for (int signal_number : kWatched) {
        // One the caller ignores stays ignored (a job in the background of
        // a shell without job control ignores the terminal's Ctrl-C).
        struct sigaction current {};
        if (sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
            continue;
        }
        sigaddset(&watched, signal_number);
    }
    // Threads started later inherit the mask.
    pthread_sigmask(SIG_BLOCK, &watched, nullptr);
    std::thread([watched] {
        for (;;) {
            int signal_number = 0;
            if (sigwait(&watched, &signal_number) != 0) continue;
            if (!take_interruption(signal_number)) end_by(signal_number);
        }
    }).detach();
}

}  // namespace tovrin::cli
