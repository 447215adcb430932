/* A stand-in NI-488.2 library for the POSIX loader tests, with linux-gpib's
 * C signatures. Every call records itself ("ibtmo 3 12") for
 * stub_gpib_last_call and returns a value of its own, so that a test sees
 * which function a call reached and that its result came back. Built twice:
 * whole, and without ThreadIbcntl (STUB_WITHOUT_THREADIBCNTL), a library the
 * loader must refuse. */
#include <stdio.h>

static char last_call[96];

#define RECORD(...) snprintf(last_call, sizeof last_call, __VA_ARGS__)

int ibdev(int board, int pad, int sad, int tmo, int send_eoi, int eos) {
    RECORD("ibdev %d %d %d %d %d 0x%x", board, pad, sad, tmo, send_eoi, eos);
    return 7;
}
int ibonl(int ud, int online) {
    RECORD("ibonl %d %d", ud, online);
    return 0x101;
}
int ibpad(int ud, int pad) {
    RECORD("ibpad %d %d", ud, pad);
    return 0x102;
}
int ibtmo(int ud, int tmo) {
    RECORD("ibtmo %d %d", ud, tmo);
    return 0x103;
}
int ibclr(int ud) {
    RECORD("ibclr %d", ud);
    return 0x104;
}
int ibeos(int ud, int eos) {
    RECORD("ibeos %d 0x%x", ud, eos);
    return 0x105;
}
int ibwrt(int ud, const void* data, long count) {
    RECORD("ibwrt %d %.*s %ld", ud, (int)count, (const char*)data, count);
    return 0x106;
}
int ibrd(int ud, void* buffer, long count) {
    RECORD("ibrd %d %ld", ud, count);
    if (count > 0) *(char*)buffer = 'R';
    return 0x2107;
}
int ibloc(int ud) {
    RECORD("ibloc %d", ud);
    return 0x108;
}
int ibwait(int ud, int mask) {
    RECORD("ibwait %d 0x%x", ud, mask);
    return 0x4109;
}
int ibrsp(int ud, char* status_byte) {
    RECORD("ibrsp %d", ud);
    *status_byte = 0x40;
    return 0x10a;
}
int ThreadIberr(void) {
    RECORD("ThreadIberr");
    return 14;
}
#if !defined(STUB_WITHOUT_THREADIBCNTL)
long ThreadIbcntl(void) {
    RECORD("ThreadIbcntl");
    return 1234;
}
#endif

const char* stub_gpib_last_call(void) {
    return last_call;
}
