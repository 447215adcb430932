// The process-wide lock as a critical section (recursive by nature),
// initialised once by the first thread that needs it, and the calling
// thread's bus choice in a TLS slot. std::mutex is not used: mingw's win32
// thread model does not provide it.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdint>

#include "core/exported_call.h"
#include "core/process_lock.h"

namespace tovrin::core {

namespace {

INIT_ONCE lock_once = INIT_ONCE_STATIC_INIT;
CRITICAL_SECTION process_section;
DWORD interface_slot = TLS_OUT_OF_INDEXES;
std::atomic<int> waiting_threads{0};
std::atomic<unsigned> times_taken{0};

BOOL CALLBACK initialise_section(PINIT_ONCE, PVOID, PVOID*) {
    InitializeCriticalSection(&process_section);
    interface_slot = TlsAlloc();
    return TRUE;
}

void initialise() {
    InitOnceExecuteOnce(&lock_once, initialise_section, nullptr, nullptr);
}

}  // namespace

void lock_process() {
    initialise();
    if (TryEnterCriticalSection(&process_section) == 0) {
        waiting_threads.fetch_add(1, std::memory_order_relaxed);
        EnterCriticalSection(&process_section);
        waiting_threads.fetch_sub(1, std::memory_order_relaxed);
    }
    times_taken.fetch_add(1, std::memory_order_relaxed);
}

void unlock_process() {
    LeaveCriticalSection(&process_section);
}

bool process_lock_wanted() {
    return waiting_threads.load(std::memory_order_relaxed) > 0;
}

unsigned process_lock_takes() {
    return times_taken.load(std::memory_order_relaxed);
}

void wait_for_process_lock_taken(unsigned takes_before, std::chrono::milliseconds limit) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(limit.count());
    while (times_taken.load(std::memory_order_relaxed) == takes_before && GetTickCount64() < end) {
        SwitchToThread();
    }
}

std::uint64_t current_thread_key() {
    return GetCurrentThreadId();
}

int thread_interface_choice() {
    initialise();
    if (interface_slot == TLS_OUT_OF_INDEXES) return -1;
    return static_cast<int>(reinterpret_cast<std::intptr_t>(TlsGetValue(interface_slot))) - 1;
}

bool set_thread_interface_choice(int kind) {
    initialise();
    if (interface_slot == TLS_OUT_OF_INDEXES) return false;
    detail::thread_choices_made.store(true, std::memory_order_release);
    return TlsSetValue(interface_slot, reinterpret_cast<void*>(
                                           static_cast<std::intptr_t>(kind + 1))) != 0;
}

void sleep_for(std::chrono::milliseconds span) {
    Sleep(static_cast<DWORD>(span.count()));
}

}  // namespace tovrin::core
