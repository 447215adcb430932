// The process-wide lock as a recursive pthread mutex, initialised statically
// so that it exists before any call and needs no set-up that could race; the
// calling thread's bus choice in a pthread key (no allocation: glibc keeps
// the first keys of every thread in the thread itself).
#include <pthread.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>

#include "core/process_lock.h"

namespace tovrin::core {

namespace {

pthread_mutex_t process_mutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
// Threads blocked in lock_process, and how often the lock was taken: what a
// call that lets others in needs to see that another thread got its turn.
std::atomic<int> waiting_threads{0};
std::atomic<unsigned> times_taken{0};

pthread_once_t key_once = PTHREAD_ONCE_INIT;
pthread_key_t interface_key;
bool have_interface_key = false;

void make_interface_key() {
    have_interface_key = pthread_key_create(&interface_key, nullptr) == 0;
}

// fork() in one thread while another is inside a call: the child would
// inherit a lock that no thread of its own will ever release. The lock is
// taken around the fork, so that the child's copy of the driver's state is
// one between calls, and made anew in the child, whose only thread is not
// the one the parent's lock names as its owner.
void before_fork() {
    pthread_mutex_lock(&process_mutex);
}

void after_fork_in_parent() {
    pthread_mutex_unlock(&process_mutex);
}

void after_fork_in_child() {
    pthread_mutex_t fresh = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
    process_mutex = fresh;
    waiting_threads.store(0);
}

struct ForkHandlers {
    ForkHandlers() { pthread_atfork(before_fork, after_fork_in_parent, after_fork_in_child); }
};
const ForkHandlers fork_handlers;

}  // namespace

void lock_process() {
    if (pthread_mutex_trylock(&process_mutex) != 0) {
        waiting_threads.fetch_add(1, std::memory_order_relaxed);
        pthread_mutex_lock(&process_mutex);
        waiting_threads.fetch_sub(1, std::memory_order_relaxed);
    }
    times_taken.fetch_add(1, std::memory_order_relaxed);
}

void unlock_process() {
    pthread_mutex_unlock(&process_mutex);
}

bool process_lock_wanted() {
    return waiting_threads.load(std::memory_order_relaxed) > 0;
}

unsigned process_lock_takes() {
    return times_taken.load(std::memory_order_relaxed);
}

void wait_for_process_lock_taken(unsigned takes_before, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (times_taken.load(std::memory_order_relaxed) == takes_before &&
           std::chrono::steady_clock::now() < end) {
        sched_yield();
    }
}

std::uint64_t current_thread_key() {
    // The kernel's thread id, not pthread_self: a thread started after
    // another ended often gets the same pthread_t at once, while the
    // kernel hands out its ids in turn.
    return static_cast<std::uint64_t>(gettid());
}

int thread_interface_choice() {
    pthread_once(&key_once, make_interface_key);
    if (!have_interface_key) return -1;
    // Stored as choice + 1, so that a thread that never chose reads -1.
    return static_cast<int>(reinterpret_cast<std::intptr_t>(pthread_getspecific(interface_key))) -
           1;
}

bool set_thread_interface_choice(int kind) {
    pthread_once(&key_once, make_interface_key);
    if (!have_interface_key) return false;
    return pthread_setspecific(interface_key, reinterpret_cast<void*>(static_cast<std::intptr_t>(
                                                  kind + 1))) == 0;
}

void sleep_for(std::chrono::milliseconds span) {
    timespec left{.tv_sec = static_cast<time_t>(span.count() / 1000),
                  .tv_nsec = static_cast<long>(span.count() % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

}  // namespace tovrin::core
