/* Opens COM1 mapped to the device named on the command line and prints the
 * last-failure detail: the permission test runs it as an unprivileged user. */
#include <stdio.h>

#include "tovrin.h"

int main(int argc, char** argv) {
    char identity[tovrin_MAX_CMD] = {0};
    char detail[tovrin_MAX_CMD] = {0};
    int id = 0;
    if (argc != 2 || tovrin_platform_serial_device(1, argv[1]) != 0) return 2;
    tovrin_init_serial(1, 9600, 0.2, 0, 1, 2, identity, 0, &id);
    tovrin_error_detail(detail);
    printf("%s\n", detail);
    return 0;
}
