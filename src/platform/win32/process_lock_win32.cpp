// The process-wide lock as a critical section (recursive by nature),
// initialised once by the first thread that needs it. std::mutex is not
// used: mingw's win32 thread model does not provide it.
#include <windows.h>

#include <cstdint>

#include "core/process_lock.h"

namespace tovrin::core {

namespace {

INIT_ONCE lock_once = INIT_ONCE_STATIC_INIT;
CRITICAL_SECTION process_section;

BOOL CALLBACK initialise_section(PINIT_ONCE, PVOID, PVOID*) {
    InitializeCriticalSection(&process_section);
    return TRUE;
}

}  // namespace

void lock_process() {
    InitOnceExecuteOnce(&lock_once, initialise_section, nullptr, nullptr);
    EnterCriticalSection(&process_section);
}

void unlock_process() {
    LeaveCriticalSection(&process_section);
}

std::uint64_t current_thread_key() {
    return GetCurrentThreadId();
}

}  // namespace tovrin::core
