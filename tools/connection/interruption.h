// Ctrl-C while a command talks to the meter. A signal handler may not call
// the driver, so the signals are taken by a thread of the tool (a sigwait
// thread on POSIX, the console's handler thread on Windows), which marks
// the interruption and runs the stop that the command registered for what
// it waits on: tovrin_meas_stop for a waiting tovrin_meas_read, which then
// ends with 246. The command's own thread then writes what it has, returns
// the meter to local and closes it. A second interruption ends the tool at
// once.
//
// Commands that do not handle it (those that only ask and answer) end at
// the first interruption, as a program does by default.
//
// interruption.cpp holds the state; interruption_posix.cpp and
// interruption_win32.cpp take the signals.
#pragma once

#include <chrono>
#include <functional>

namespace tovrin::cli {

// Starts taking SIGINT, SIGTERM and SIGHUP (Ctrl-C and Ctrl-Break on
// Windows). Called once, before any other thread of the tool starts, so
// that every thread leaves the signals to the watcher.
void watch_for_interruption();

// From here on the first interruption is left to the command (graceful);
// before, it ends the tool at once.
void let_command_handle_interruption();

// Whether an interruption came, and the exit status for it: 128 + the
// signal's number (130 for Ctrl-C).
bool interrupted();
int interrupted_exit_status();

// Sleeps until `until` or an interruption, whichever is first; false when
// interrupted.
bool sleep_unless_interrupted(std::chrono::steady_clock::time_point until);

// While it lives, an interruption runs `stop` once, on a thread of its own.
// When the interruption came before it was made, stop is not run: the
// caller looks at interrupted() right after making it. The destructor waits
// for a stop in progress, so that no call of the watcher's outlives it.
class StopOnInterruption {
public:
    explicit StopOnInterruption(std::function<void()> stop);
    ~StopOnInterruption();
    StopOnInterruption(const StopOnInterruption&) = delete;
    StopOnInterruption& operator=(const StopOnInterruption&) = delete;

    // Whether stop ran.
    bool ran() const;

private:
    friend bool take_interruption(int signal_number);

    std::function<void()> stop_;
    StopOnInterruption* outer_ = nullptr;  // the one this one hides while it lives
    bool registered_ = false;
    bool ran_ = false;
};

// For the watchers (interruption_posix.cpp, interruption_win32.cpp): takes
// one interruption by its signal's number. False when the tool is to end
// at once, by the signal's default action: a second interruption, or one
// that came before the command took them over.
bool take_interruption(int signal_number);

}  // namespace tovrin::cli
