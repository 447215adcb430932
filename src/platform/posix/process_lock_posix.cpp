// The process-wide lock as a recursive pthread mutex, initialised statically
// so that it exists before any call and needs no set-up that could race.
#include <pthread.h>
#include <unistd.h>

#include <cstdint>

#include "core/process_lock.h"

namespace tovrin::core {

namespace {
pthread_mutex_t process_mutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
}  // namespace

void lock_process() {
    pthread_mutex_lock(&process_mutex);
}

void unlock_process() {
    pthread_mutex_unlock(&process_mutex);
}

std::uint64_t current_thread_key() {
    // The kernel's thread id, not pthread_self: a thread started after
    // another ended often gets the same pthread_t at once, while the
    // kernel hands out its ids in turn.
    return static_cast<std::uint64_t>(gettid());
}

}  // namespace tovrin::core
