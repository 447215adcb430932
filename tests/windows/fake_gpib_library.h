// What the loader tests reach in a fake NI-488.2 DLL besides the NI-488.2
// functions: its record of calls and a failure to script.
#pragma once

#include <windows.h>

namespace tovrin::testing {

// Every call so far, one line each: "ibdev 0 0 0 13 1 0\nibconfig 1 0x1 5\n".
inline constexpr char kFakeGpibCalls[] = "fake_gpib_calls";
using FakeGpibCalls = const char*(WINAPI*)();

// Makes the next ibwait fail (ERR) with this iberr.
inline constexpr char kFakeGpibFailNextWait[] = "fake_gpib_fail_next_wait";
using FakeGpibFailNextWait = void(WINAPI*)(int);

}  // namespace tovrin::testing
