/* The bench of the example: see bench.h. */
#define _POSIX_C_SOURCE 200809L
#include "bench.h"

#include <dlfcn.h>
#include <stdio.h>
#include <time.h>

static int (*set_resistance)(int address, double ohm);
static int (*advance_clock)(double seconds);

/* NULL returns 0 with both pointers still null, and that state sends the two functions below down
   the operator path. The library stays loaded because the pointers lead into it. */
int bench_open(const char* sim_library) {
    void* library;
    if (sim_library == NULL) return 0;
    library = dlopen(sim_library, RTLD_NOW);
    if (library == NULL) return -1;
    /* POSIX: a data pointer from dlsym converts to a function pointer. */
    *(void**)&set_resistance = dlsym(library, "tovrin_sim_set_resistance");
    *(void**)&advance_clock = dlsym(library, "tovrin_sim_advance_clock");
    return set_resistance != NULL && advance_clock != NULL ? 0 : -1;
}

void bench_place_part(int number, double ohm) {
    int c;
    if (set_resistance != NULL) {
        set_resistance(-1, ohm);
        return;
    }
    printf("put part %d on the terminals and press Enter\n", number);
    /* Drops the whole typed line, so leftover characters cannot answer the next prompt; EOF ends
       the loop when input is closed. */
    while ((c = getchar()) != '\n' && c != EOF) {
    }
}

void bench_wait(double seconds) {
    struct timespec pause;
    if (advance_clock != NULL) {
        advance_clock(seconds);
        return;
    }
    pause.tv_sec = (time_t)seconds;
    /* For 2.25 s, tv_sec is 2 and the remainder becomes 250000000 ns, below the one second
       nanosleep accepts. */
    pause.tv_nsec = (long)((seconds - (double)pause.tv_sec) * 1e9);
    nanosleep(&pause, NULL);
}
