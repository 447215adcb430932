/* A stand-in for linux-gpib's libgpib.so.0 on a machine whose board is not
 * set up (no /dev/gpib0, no kernel module, or no configuration file), as the
 * real library behaves there: ibdev gives -1 with ibsta ERR, ThreadIberr
 * EDVR and ThreadIbcntl the system's errno (ENOENT for a missing device
 * file; 0 when it found no configuration to read). Every other call fails
 * with ERR and EDVR, for want of a descriptor. Built twice: BOARDLESS_ERRNO
 * 2 and 0. */
#define ERR 0x8000
#define EDVR 0

static __thread int last_iberr;
static __thread long last_ibcntl;

static int fail(void) {
    last_iberr = EDVR;
    last_ibcntl = 0;
    return ERR;
}

int ibdev(int board, int pad, int sad, int tmo, int send_eoi, int eos) {
    (void)board, (void)pad, (void)sad, (void)tmo, (void)send_eoi, (void)eos;
    last_iberr = EDVR;
    last_ibcntl = BOARDLESS_ERRNO;
    return -1;
}
int ibonl(int ud, int online) {
    (void)ud, (void)online;
    return fail();
}
int ibpad(int ud, int pad) {
    (void)ud, (void)pad;
    return fail();
}
int ibtmo(int ud, int tmo) {
    (void)ud, (void)tmo;
    return fail();
}
int ibclr(int ud) {
    (void)ud;
    return fail();
}
int ibeos(int ud, int eos) {
    (void)ud, (void)eos;
    return fail();
}
int ibwrt(int ud, const void* data, long count) {
    (void)ud, (void)data, (void)count;
    return fail();
}
int ibrd(int ud, void* buffer, long count) {
    (void)ud, (void)buffer, (void)count;
    return fail();
}
int ibloc(int ud) {
    (void)ud;
    return fail();
}
int ibwait(int ud, int mask) {
    (void)ud, (void)mask;
    return fail();
}
int ibrsp(int ud, char* status_byte) {
    (void)ud, (void)status_byte;
    return fail();
}
int ThreadIberr(void) {
    return last_iberr;
}
long ThreadIbcntl(void) {
    return last_ibcntl;
}
