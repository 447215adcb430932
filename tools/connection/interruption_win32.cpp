// Ctrl-C and Ctrl-Break on Windows: the console calls its handlers on a
// thread of its own, which may call the driver. Declining an event leaves
// it to the next handler, the system's, which ends the tool.
#include <windows.h>

#include "connection/interruption.h"

namespace tovrin::cli {

namespace {

// As the POSIX build counts it: 130 for Ctrl-C.
constexpr int kInterruptSignal = 2;

BOOL WINAPI on_console_event(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    return take_interruption(kInterruptSignal) ? TRUE : FALSE;
}

}  // namespace

void watch_for_interruption() {
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

}  // namespace tovrin::cli
