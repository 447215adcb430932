// The one process-wide lock around every exported call, and what the
// operating system gives a call about its thread. Each operating system's
// backend (src/platform/) defines them; core only uses them.
#pragma once

#include <chrono>
#include <cstdint>

namespace tovrin::core {

// Takes the lock, waiting for it. The thread holding it may take it again;
// each take is paired with one release.
void lock_process();
void unlock_process();

// What a call that polls its meter for minutes needs to let other threads'
// calls in between its exchanges: whether threads wait for the lock, how
// often it has been taken so far, and a wait (with the lock released) until
// it has been taken again or limit has passed.
bool process_lock_wanted();
unsigned process_lock_takes();
void wait_for_process_lock_taken(unsigned takes_before, std::chrono::milliseconds limit);

// A number that names the calling thread for as long as it runs (a later
// thread may get the same number).
std::uint64_t current_thread_key();

// The bus the calling thread chose with tovrin_thread_interface
// (tovrin_GPIB or tovrin_SERIAL), or -1 when it follows the process-wide
// choice. Every thread starts with -1; the choice ends with the thread.
// The set fails (false) only when the system has no room for it.
int thread_interface_choice();
bool set_thread_interface_choice(int kind);

// Sleeps the calling thread for at least span.
void sleep_for(std::chrono::milliseconds span);

}  // namespace tovrin::core
