#include <pthread.h>
#include <signal.h>

#include "serial/stop_request.h"

namespace tovrin::sim {

namespace {

sigset_t stop_signals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

}  // namespace

// Threads inherit the mask: the signals come to sigwait.
void prepare_stop_request() {
    sigset_t signals = stop_signals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

void wait_for_stop_request() {
    sigset_t signals = stop_signals();
    int received = 0;
    sigwait(&signals, &received);
}

}  // namespace tovrin::sim
