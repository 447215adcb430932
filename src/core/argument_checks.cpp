#include "core/argument_checks.h"

#include <cmath>

namespace tovrin::core {

int check_int_arg(int value, int min, int max, int code) {
    return value >= min && value <= max ? 0 : code;
}

int check_real_arg(double value, double min, double max, int code) {
    // Written so that a NaN, which compares false with everything, fails.
    return value >= min && value <= max ? 0 : code;
}

int check_pointer_arg(const void* pointer, int code) {
    return pointer != nullptr ? 0 : code;
}

int check_finite_arg(double value, int code) {
    return std::isfinite(value) ? 0 : code;
}

int check_args(std::initializer_list<IntCheck> checks) {
    for (const IntCheck& check : checks) {
        if (int code = check_int_arg(check.value, check.min, check.max, check.code); code != 0) {
            return code;
        }
    }
    return 0;
}

int first_failure(std::initializer_list<int> codes) {
    for (int code : codes) {
        if (code != 0) return code;
    }
    return 0;
}

}  // namespace tovrin::core
