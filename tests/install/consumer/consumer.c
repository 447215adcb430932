/* A program as a user writes it against an installed tovrin: it opens the
 * simulated meter over GPIB, prints its identification and one reading, and
 * closes. Argument: the path of libtovrin_simgpib.so. */
#include <stdio.h>
#include <tovrin.h>

int main(int argc, char** argv) {
    char identity[tovrin_MAX_CMD];
    char unit[tovrin_MAX_CMD];
    double value = 0.0;
    int meter = 0;
    int status;

    if (argc != 2) {
        fprintf(stderr, "usage: %s LIBTOVRIN_SIMGPIB\n", argv[0]);
        return 2;
    }
    status = tovrin_platform_gpib_library(argv[1]);
    if (status == TOVRIN_OK) {
        /* GPIB address 5, bus time-out T10s (NI-488.2 code 13) */
        status = tovrin_init_gpib(5, 13, TOVRIN_RESET_ON, identity, &meter);
    }
    if (status != TOVRIN_OK) {
        fprintf(stderr, "open failed: %d\n", status);
        return 1;
    }
    printf("%s\n", identity);

    status = tovrin_config_meas_mode(meter, TOVRIN_MODE_SINGLE, TOVRIN_AUTO_RANGE,
                                     TOVRIN_RESOL_HIGH);
    if (status == TOVRIN_OK) status = tovrin_meas_start(meter);
    if (status == TOVRIN_OK) status = tovrin_meas_read(meter, &value, unit);
    if (status == TOVRIN_OK) printf("%.6E %s\n", value, unit);
    else fprintf(stderr, "measurement failed: %d\n", status);

    if (tovrin_close(meter) != TOVRIN_OK && status == TOVRIN_OK) {
        fprintf(stderr, "close failed\n");
        return 1;
    }
    return status == TOVRIN_OK ? 0 : 1;
}
