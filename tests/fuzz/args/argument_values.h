// How fuzz_exported_args turns input bytes into the arguments of a call:
// mostly small numbers and the edges the argument checks sit on, sometimes
// raw bits (a NaN with a payload, a subnormal, INT_MIN). Each value takes
// its bytes from the front of the input.
//
//   int     one byte k: below 0xC0 the value k % 48 - 8; below 0xF0 an edge
//           value from a table; else four raw bytes follow
//   double  one byte k: below 0x80 the value (k - 32) / 4; below 0xF0 an
//           edge value (NaN, infinities, 999.989990234375, 72000 and its
//           neighbours, DBL_MAX, ...); else eight raw bytes follow
//   text    one byte n: below 0xE0 n bytes follow; below 0xF0 a long text
//           (149 to 4096 bytes around the driver's limits) of one fill byte,
//           which follows; else a named text (a query, a device path)
#pragma once

#include <memory>
#include <string>

#include "support/fuzz_input.h"

namespace tovrin::fuzz {

int take_int(FuzzInput& input);
double take_real(FuzzInput& input);
// The text as a zero-terminated array of exactly its length plus one, so
// that a read past its end is an AddressSanitizer report.
std::unique_ptr<char[]> take_text(FuzzInput& input, std::size_t& length);

}  // namespace tovrin::fuzz
