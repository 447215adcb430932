// The process-wide lock, the calling thread's bus choice and its sleeps on
// Linux. The lock is a futex word of its own: taking and releasing it costs
// an atomic operation each while nobody waits (a pthread mutex costs four
// times as much on every call). Its owner is kept beside
// it, so that the thread holding it may take it again. The bus choice lives
// in a pthread key (no allocation: glibc keeps the first keys of every
// thread in the thread itself).
#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>

#include "core/exported_call.h"
#include "core/process_lock.h"

namespace tovrin::core {

namespace {

// 0: free; 1: taken, nobody waits; 2: taken, threads wait (or may).
constexpr int kFree = 0;
constexpr int kTaken = 1;
constexpr int kWanted = 2;
std::atomic<int> lock_word{kFree};
// The thread holding the lock (0: none) and how often it has taken it. Only
// the holder writes them; another thread reading the owner sees 0 or a
// thread that is not itself, either of which sends it to the lock word.
std::atomic<pthread_t> owner{0};
int times_held = 0;
// Threads in the slow path of lock_process, and how often the lock was
// taken: what a call that lets others in needs to see that another thread
// wants it, and that it got its turn. (The lock word's kWanted is no
// count: it stays after the last waiter took the lock.)
std::atomic<int> waiting_threads{0};
std::atomic<unsigned> times_taken{0};

long futex(std::atomic<int>& word, int operation, int value) {
    return syscall(SYS_futex, reinterpret_cast<int*>(&word), operation | FUTEX_PRIVATE_FLAG, value,
                   nullptr, nullptr, 0);
}

void take_lock_word() {
    int expected = kFree;
    if (lock_word.compare_exchange_strong(expected, kTaken, std::memory_order_acquire)) return;
    // Taken: mark it wanted, and sleep until the holder wakes a waiter.
    waiting_threads.fetch_add(1, std::memory_order_relaxed);
    while (lock_word.exchange(kWanted, std::memory_order_acquire) != kFree) {
        futex(lock_word, FUTEX_WAIT, kWanted);
    }
    waiting_threads.fetch_sub(1, std::memory_order_relaxed);
}

void release_lock_word() {
    if (lock_word.exchange(kFree, std::memory_order_release) == kWanted) {
        futex(lock_word, FUTEX_WAKE, 1);
    }
}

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
    take_lock_word();
}

void after_fork_in_parent() {
    release_lock_word();
}

void after_fork_in_child() {
    lock_word.store(kFree);
    owner.store(0);
    times_held = 0;
    waiting_threads.store(0);
}

struct ForkHandlers {
    ForkHandlers() { pthread_atfork(before_fork, after_fork_in_parent, after_fork_in_child); }
};
const ForkHandlers fork_handlers;

}  // namespace

void lock_process() {
    const pthread_t self = pthread_self();
    if (owner.load(std::memory_order_relaxed) == self) {
        ++times_held;
        return;
    }
    take_lock_word();
    owner.store(self, std::memory_order_relaxed);
    times_held = 1;
    times_taken.fetch_add(1, std::memory_order_relaxed);
}

void unlock_process() {
    if (--times_held > 0) return;
    owner.store(0, std::memory_order_relaxed);
    release_lock_word();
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
    detail::thread_choices_made.store(true, std::memory_order_release);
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
