// A fake NI-488.2 DLL for the Windows loader tests, built in three
// generations (FAKE_GPIB_GENERATION):
//   1 ni4882.dll style: counts as size_t, ibpad/ibtmo/ibeos only as ibconfig
//     options, ThreadIbcnt and no ThreadIbcntl;
//   2 gpib-32.dll style: counts as long, ibpad/ibtmo/ibeos, ThreadIbcntl, and
//     ibconfig beside them;
//   3 the ni4882.dll style without ibconfig: unusable.
// Every call is recorded as a line of text ("ibpad 1 5"); the test reads the
// record through fake_gpib_calls. A write of "*IDN?\n" makes the next read
// deliver the simulated meter's identification.
#include "fake_gpib_library.h"

#include <windows.h>

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

#if !defined(FAKE_GPIB_GENERATION)
#error "FAKE_GPIB_GENERATION must be 1, 2 or 3"
#endif

#define FAKE_EXPORT extern "C" __declspec(dllexport)

namespace {

constexpr int kErr = 0x8000;
constexpr int kEnd = 0x2000;
constexpr int kRqs = 0x0800;
constexpr int kCmpl = 0x0100;
constexpr char kIdentity[] = "TOVRIN,SIMULATED METER,0,1.0\r\n";

char calls[16384];
std::size_t calls_length = 0;
int next_descriptor = 1;
int last_status = 0;
int last_error = 0;
unsigned long last_count = 0;
bool identity_pending = false;
int wait_failure = 0;  // iberr of the next ibwait, 0: it succeeds

void record(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    int written =
        std::vsnprintf(calls + calls_length, sizeof calls - calls_length, format, arguments);
    va_end(arguments);
    if (written > 0) calls_length += static_cast<std::size_t>(written);
    if (calls_length >= sizeof calls) calls_length = sizeof calls - 1;
}

// The bytes of a write, with the line end visible.
void record_write(int ud, const void* data, unsigned long long count) {
    record("ibwrt %d %llu ", ud, count);
    const char* bytes = static_cast<const char*>(data);
    for (unsigned long long i = 0; i < count && i < 256; ++i) {
        if (bytes[i] == '\n') {
            record("\\n");
        } else {
            record("%c", bytes[i]);
        }
    }
    record("\n");
}

int finish(int status, unsigned long count = 0) {
    last_status = status;
    last_count = count;
    if ((status & kErr) == 0) last_error = 0;
    return status;
}

int write_bytes(int ud, const void* data, unsigned long long count) {
    record_write(ud, data, count);
    identity_pending = count == 6 && std::memcmp(data, "*IDN?\n", 6) == 0;
    return finish(kCmpl, static_cast<unsigned long>(count));
}

// The identity after "*IDN?", a register of 0 after any other query.
int read_bytes(int ud, void* buffer, unsigned long long count) {
    record("ibrd %d %llu\n", ud, count);
    static constexpr char kRegister[] = "0\r\n";
    const char* answer = identity_pending ? kIdentity : kRegister;
    std::size_t length = identity_pending ? sizeof kIdentity - 1 : sizeof kRegister - 1;
    identity_pending = false;
    if (length > count) length = static_cast<std::size_t>(count);
    std::memcpy(buffer, answer, length);
    return finish(kCmpl | kEnd, static_cast<unsigned long>(length));
}

}  // namespace

FAKE_EXPORT const char* WINAPI fake_gpib_calls() {
    calls[calls_length] = '\0';
    return calls;
}

FAKE_EXPORT void WINAPI fake_gpib_fail_next_wait(int iberr) {
    wait_failure = iberr;
}

FAKE_EXPORT int WINAPI ibdev(int board, int pad, int sad, int tmo, int eot, int eos) {
    record("ibdev %d %d %d %d %d %d\n", board, pad, sad, tmo, eot, eos);
    finish(kCmpl);
    return next_descriptor++;
}

FAKE_EXPORT int WINAPI ibonl(int ud, int online) {
    record("ibonl %d %d\n", ud, online);
    return finish(kCmpl);
}

FAKE_EXPORT int WINAPI ibclr(int ud) {
    record("ibclr %d\n", ud);
    return finish(kCmpl);
}

FAKE_EXPORT int WINAPI ibloc(int ud) {
    record("ibloc %d\n", ud);
    return finish(kCmpl);
}

FAKE_EXPORT int WINAPI ibwait(int ud, int mask) {
    record("ibwait %d %d\n", ud, mask);
    if (wait_failure != 0) {
        last_error = wait_failure;
        wait_failure = 0;
        return finish(kErr);
    }
    return finish(kCmpl | kRqs);
}

FAKE_EXPORT int WINAPI ibrsp(int ud, char* status_byte) {
    record("ibrsp %d\n", ud);
    *status_byte = 0;
    return finish(kCmpl);
}

FAKE_EXPORT int WINAPI ThreadIbsta() {
    return last_status;
}

FAKE_EXPORT int WINAPI ThreadIberr() {
    return last_error;
}

#if FAKE_GPIB_GENERATION == 1 || FAKE_GPIB_GENERATION == 3

FAKE_EXPORT unsigned long WINAPI ibwrt(int ud, const void* data, std::size_t count) {
    return static_cast<unsigned long>(write_bytes(ud, data, count));
}

FAKE_EXPORT unsigned long WINAPI ibrd(int ud, void* buffer, std::size_t count) {
    return static_cast<unsigned long>(read_bytes(ud, buffer, count));
}

FAKE_EXPORT unsigned long WINAPI ThreadIbcnt() {
    return last_count;
}

#else

FAKE_EXPORT int WINAPI ibwrt(int ud, void* data, long count) {
    return write_bytes(ud, data, static_cast<unsigned long long>(count));
}

FAKE_EXPORT int WINAPI ibrd(int ud, void* buffer, long count) {
    return read_bytes(ud, buffer, static_cast<unsigned long long>(count));
}

FAKE_EXPORT int WINAPI ibpad(int ud, int pad) {
    record("ibpad %d %d\n", ud, pad);
    return finish(kCmpl);
}

FAKE_EXPORT int WINAPI ibtmo(int ud, int tmo) {
    record("ibtmo %d %d\n", ud, tmo);
    return finish(kCmpl);
}

FAKE_EXPORT int WINAPI ibeos(int ud, int eos) {
    record("ibeos %d 0x%x\n", ud, eos);
    return finish(kCmpl);
}

FAKE_EXPORT int WINAPI ThreadIbcnt() {
    return static_cast<int>(last_count);
}

FAKE_EXPORT long WINAPI ThreadIbcntl() {
    return static_cast<long>(last_count);
}

#endif

#if FAKE_GPIB_GENERATION == 1 || FAKE_GPIB_GENERATION == 2

FAKE_EXPORT int WINAPI ibconfig(int ud, int option, int value) {
    record("ibconfig %d 0x%x %d\n", ud, option, value);
    return finish(kCmpl);
}

#endif
