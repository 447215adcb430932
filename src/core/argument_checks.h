// The inclusive range checks that every exported function runs before it
// sends anything. A failing check stores its code in driver_status.
#pragma once

#include <initializer_list>

#include "tovrin.h"

namespace tovrin::core {

// Returns 0 when min <= value <= max; otherwise stores code in driver_status
// and returns -1.
int check_int_arg(int value, int min, int max, int code);

// As check_int_arg for reals; a NaN always fails.
int check_real_arg(double value, double min, double max, int code);

// The check of a pointer the call writes through (or reads): nullptr stores
// code and returns -1.
int check_pointer_arg(const void* pointer, int code);

// The check of a real that has no range: any finite value passes. A NaN or
// an infinity has no text the instrument reads as a number, so it stores
// code and returns -1. Each function gives such a real the code after its
// integer checks, and checks it only when the call would send it.
int check_finite_arg(double value, int code);

struct IntCheck {
    int value;
    int min;
    int max;
    int code;
};

inline IntCheck instrument_check(int instrumentID) {
    return IntCheck{instrumentID, 1, tovrin_MAX_INSTR, -1};
}

// The entry of every exported function: driver_status becomes 0, then the
// integer checks run in the order given. Returns false at the first check
// that fails; the caller then returns driver_status.
bool begin_call(std::initializer_list<IntCheck> checks);

}  // namespace tovrin::core
