#include <windows.h>

#include "serial/stop_request.h"

namespace tovrin::sim {

namespace {

HANDLE stop_event = nullptr;

// Runs on a thread of the system's; returning TRUE keeps the process alive
// until main has stopped the server.
BOOL WINAPI on_console_event(DWORD) {
    SetEvent(stop_event);
    return TRUE;
}

}  // namespace

void prepare_stop_request() {
    stop_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

void wait_for_stop_request() {
    if (stop_event != nullptr) WaitForSingleObject(stop_event, INFINITE);
}

}  // namespace tovrin::sim
