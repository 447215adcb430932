// The NI-488.2 calls this library exports, with linux-gpib's C signatures.
#pragma once

#include "tovrin_sim.h"

extern "C" {
TOVRIN_SIM_API int ibdev(int board_index, int pad, int sad, int timo, int send_eoi, int eosmode);
TOVRIN_SIM_API int ibonl(int ud, int onl);
TOVRIN_SIM_API int ibpad(int ud, int pad);
TOVRIN_SIM_API int ibtmo(int ud, int timo);
TOVRIN_SIM_API int ibclr(int ud);
TOVRIN_SIM_API int ibeos(int ud, int eosmode);
TOVRIN_SIM_API int ibwrt(int ud, const void* buf, long count);
TOVRIN_SIM_API int ibrd(int ud, void* buf, long count);
TOVRIN_SIM_API int ibloc(int ud);
TOVRIN_SIM_API int ibwait(int ud, int mask);
TOVRIN_SIM_API int ibrsp(int ud, char* spr);
TOVRIN_SIM_API int ThreadIbsta(void);
TOVRIN_SIM_API int ThreadIberr(void);
TOVRIN_SIM_API int ThreadIbcnt(void);
TOVRIN_SIM_API long ThreadIbcntl(void);
}
