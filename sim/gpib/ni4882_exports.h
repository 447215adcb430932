// The NI-488.2 calls this library exports: with linux-gpib's C signatures on
// Linux, with ni4882.dll's on Windows (__stdcall, byte counts as size_t), so
// that the driver loads it like the real library on either.
#pragma once

#include <cstddef>

#include "tovrin_sim.h"

#ifdef _WIN32
#define TOVRIN_SIM_NI_CALL __stdcall
#else
#define TOVRIN_SIM_NI_CALL
#endif

namespace tovrin::sim {
#ifdef _WIN32
using ByteCount = std::size_t;
#else
using ByteCount = long;
#endif
}  // namespace tovrin::sim

extern "C" {
TOVRIN_SIM_API int TOVRIN_SIM_NI_CALL ibdev(int board_index, int pad, int sad, int timo,
                                            int send_eoi, int eosmode);
TOVRIN_SIM_API int TOVRIN_SIM_NI_CALL ibonl(int ud, int onl);
TOVRIN_SIM_API int TOVRIN_SIM_NI_CALL ibpad(int ud, int pad);
TOVRIN_SIM_API int TOVRIN_SIM_NI_CALL ibtmo(int ud, int timo);
TOVRIN_SIM_API int TOVRIN_SIM_NI_CALL ibclr(int ud);
TOVRIN_SIM_API int TOVRIN_SIM_NI_CALL ibeos(int ud, int eosmode);
TOVRIN_SIM_API int TOVRIN_SIM_NI_CALL ibwrt(int ud, const void* buf, tovrin::sim::ByteCount count);
TOVRIN_SIM_API int TOVRIN_SIM_NI_CALL ibrd(int ud, void* buf, tovrin::sim::ByteCount count);
TOVRIN_SIM_API int TOVRIN_SIM_NI_CALL ibloc(int ud);
TOVRIN_SIM_API int TOVRIN_SIM_NI_CALL ibwait(int ud, int mask);
TOVRIN_SIM_API int TOVRIN_SIM_NI_CALL ibrsp(int ud, char* spr);
TOVRIN_SIM_API int TOVRIN_SIM_NI_CALL ThreadIbsta(void);
TOVRIN_SIM_API int TOVRIN_SIM_NI_CALL ThreadIberr(void);
TOVRIN_SIM_API int TOVRIN_SIM_NI_CALL ThreadIbcnt(void);
TOVRIN_SIM_API long TOVRIN_SIM_NI_CALL ThreadIbcntl(void);
}
