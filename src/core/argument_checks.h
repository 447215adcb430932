// The inclusive range checks that every exported function runs before it
// sends anything. A check only answers; the exported call stores the code.
#pragma once

#include <initializer_list>

#include "tovrin.h"

namespace tovrin::core {

// 0 when min <= value <= max, otherwise code.
int check_int_arg(int value, int min, int max, int code);

// As check_int_arg for reals; a NaN always fails.
int check_real_arg(double value, double min, double max, int code);

// The check of a pointer the call writes through (or reads): 0, or code for
// nullptr.
int check_pointer_arg(const void* pointer, int code);

// The check of a real that has no range: any finite value passes. A NaN or
// an infinity has no text the instrument reads as a number, so it fails with
// code. Each function gives such a real the code after its integer checks,
// and checks it only when the call would send it.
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

// The integer checks of a call in the order given: 0, or the code of the
// first that fails (the later ones are not looked at).
int check_args(std::initializer_list<IntCheck> checks);

// The results of checks in their documented order: 0, or the first code.
// A check only answers, so all of them may have run.
int first_failure(std::initializer_list<int> codes);

}  // namespace tovrin::core
