/* Where the parts come from. On a real bench the operator puts each part
 * on the terminals and the program waits in real time; against the
 * simulated meter the program does both itself, through the control calls
 * of the simulated meter's GPIB front (the same library the driver loads). */
#ifndef EXAMPLE_BENCH_H
#define EXAMPLE_BENCH_H

/* sim_library: the simulated meter's GPIB front, or NULL for a real bench.
 * Returns 0, or -1 when the library lacks the control calls. */
int bench_open(const char* sim_library);

/* Puts a part of the given resistance on the terminals (the simulator), or
 * asks the operator to. */
void bench_place_part(int number, double ohm);

/* Lets the given time pass for the meter: the simulated clock moves on at
 * once; a real bench waits. */
void bench_wait(double seconds);

#endif
