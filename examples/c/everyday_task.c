/* The everyday task in C: open the meter, configure it, measure a part,
 * sort parts with the tolerance comparator, record a winding's cooling
 * curve and fit it.
 *
 *   everyday_task                     the meter at GPIB address 5
 *   everyday_task SIMULATED_GPIB      the simulated meter: its GPIB front's file
 *
 * Build: cc everyday_task.c bench.c $(pkg-config --cflags --libs tovrin) -ldl */
#include <stdio.h>
#include <stdlib.h>

#include "bench.h"
#include "tovrin.h"

#define ADDRESS 5
#define T10s 13 /* NI-488.2 time-out code: 10 s */
#define MAX_RECORDS 2000

/* The simulated bench's parts, in ohm: the meter sorts them; a real bench
 * has its own. */
static const double parts[] = {0.995e-3, 1.003e-3, 1.012e-3, 0.987e-3, 1.000e-3};
#define PART_COUNT (int)(sizeof parts / sizeof parts[0])
static const double winding_ohm = 1.2e-3;

static double times[MAX_RECORDS];
static double values[MAX_RECORDS];

/* Prints what a failed call tells and ends the program. */
static void check(int status, const char* what) {
    char message[tovrin_MAX_CMD];
    char detail[tovrin_MAX_CMD];
    if (status == TOVRIN_OK) return;
    tovrin_error_message(status, message);
    tovrin_error_detail(detail);
    fprintf(stderr, "%s failed: %s\n  %s\n", what, message, detail);
    exit(1);
}

static double measure(int meter) {
    double value;
    char unit[tovrin_MAX_CMD];
    check(tovrin_meas_start(meter), "starting a measurement");
    check(tovrin_meas_read(meter, &value, unit), "reading the measurement");
    return value;
}

static void sort_parts(int meter) {
    int counters[4];
    int i;
    /* Tolerance -1 % .. +1 % around 1 milli-ohm, no bar display. */
    check(tovrin_comp_limit(meter, 1, 0, -1.0, 1.0, 1.0e-3, 1), "loading the limits");
    check(tovrin_comp_reset(meter), "clearing the counters");
    for (i = 0; i < PART_COUNT; ++i) {
        bench_place_part(i + 1, parts[i]);
        printf("part %d: %.6f mOhm\n", i + 1, measure(meter) * 1e3);
    }
    check(tovrin_get_comp_data(meter, counters), "reading the counters");
    printf("sorted: below %d, pass %d, above %d, total %d\n", counters[0], counters[1],
           counters[2], counters[3]);
    check(tovrin_comp_limit(meter, 0, 0, 0.0, 0.0, 0.0, 0), "switching sorting off");
}

static void cool_winding(int meter) {
    double cold, r0, tau, r_inf, residual, winding, rise;
    int count;
    char unit[tovrin_MAX_CMD];
    bench_place_part(PART_COUNT + 1, winding_ohm);
    cold = measure(meter);
    check(tovrin_cool_state(meter, 1), "switching the cooling curve on");
    check(tovrin_cool_meas_init(meter, 1, 0.5), "clearing the memory, delay 0.5 s");
    check(tovrin_cool_man_Rk(meter, cold), "entering the cold resistance");
    check(tovrin_cool_meas_t1(meter, 0, 20.0), "entering the cold temperature");
    check(tovrin_cool_removal_load(meter), "removing the load");
    check(tovrin_cool_meas_start(meter), "starting the recording");
    bench_wait(30.0);
    check(tovrin_cool_meas_stop(meter), "stopping the recording");
    check(tovrin_cool_read_meas_max(meter, times, values, unit, MAX_RECORDS, &count),
          "reading the curve");
    printf("cooling curve: %d records from %.1f s to %.1f s\n", count, times[0],
           times[count - 1]);
    check(tovrin_cool_fit(times, values, count, &r0, &tau, &r_inf, &residual), "fitting");
    printf("fit: R0 %.4f mOhm, tau %.2f s, Rinf %.4f mOhm\n", r0 * 1e3, tau, r_inf * 1e3);
    check(tovrin_cool_temperature_rise(r0, cold, 20.0, 20.0, TOVRIN_CONDUCTOR_COPPER, &winding,
                                       &rise),
          "the temperature rise");
    printf("winding: %.1f C, rise %.1f K\n", winding, rise);
}

int main(int argc, char** argv) {
    const char* sim_library = argc > 1 ? argv[1] : NULL;
    char identity[tovrin_MAX_CMD];
    int meter;
    if (bench_open(sim_library) != 0) {
        fprintf(stderr, "%s: no simulated meter's control calls\n", sim_library);
        return 1;
    }
    if (sim_library != NULL) check(tovrin_platform_gpib_library(sim_library), "the GPIB library");
    check(tovrin_init_gpib(ADDRESS, T10s, TOVRIN_RESET_ON, identity, &meter), "opening");
    printf("identity: %s\n", identity);

    check(tovrin_config_meas_sequence(meter, TOVRIN_FREQ_50HZ, 1, 1, 1), "the sequence");
    check(tovrin_config_meas_mode(meter, TOVRIN_MODE_SINGLE, TOVRIN_RANGE_2m, TOVRIN_RESOL_HIGH),
          "the mode");
    bench_place_part(0, 1.234567e-3);
    printf("reading: %.6f mOhm\n", measure(meter) * 1e3);

    sort_parts(meter);
    cool_winding(meter);

    check(tovrin_local_gpib(meter), "going to local");
    check(tovrin_close(meter), "closing");
    return 0;
}
