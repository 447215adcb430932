// The process-wide lock as a recursive pthread mutex, initialised statically
// so that it exists before any call and needs no set-up that could race.
#include <pthread.h>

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
    // pthread_t is an integer or a pointer on the systems we build for.
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(
        reinterpret_cast<void*>(pthread_self())));
}

}  // namespace tovrin::core
