#include "core/argument_checks.h"

#include <cmath>

#include "core/driver_state.h"

namespace tovrin::core {

int check_int_arg(int value, int min, int max, int code) {
    if (value >= min && value <= max) return 0;
    state.driver_status = code;
    return -1;
}

int check_real_arg(double value, double min, double max, int code) {
    // Written so that a NaN, which compares false with everything, fails.
    if (value >= min && value <= max) return 0;
    state.driver_status = code;
    return -1;
}

int check_pointer_arg(const void* pointer, int code) {
    if (pointer != nullptr) return 0;
    state.driver_status = code;
    return -1;
}

int check_finite_arg(double value, int code) {
    if (std::isfinite(value)) return 0;
    state.driver_status = code;
    return -1;
}

bool begin_call(std::initializer_list<IntCheck> checks) {
    state.driver_status = 0;
    for (const IntCheck& check : checks) {
        if (check_int_arg(check.value, check.min, check.max, check.code) != 0) return false;
    }
    return true;
}

}  // namespace tovrin::core
