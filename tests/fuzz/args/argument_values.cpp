/*
 * Turns raw fuzzer bytes into argument values: an int, a double or a terminated text. Each
 * function first takes one selector byte, whose range picks between small or free-form values, a
 * table of edge cases and, for numbers, a raw bit pattern. The functions share no state but the
 * input they consume, so the order of calls decides which bytes each one gets. Reordering or
 * resizing a table changes what an already stored input decodes to.
 */
#include "args/argument_values.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace tovrin::fuzz {

namespace {

// take_int has 48 selectors for this table, so entries past the 48th would never be picked.
constexpr int kEdgeInts[] = {
    INT_MIN, INT_MIN + 1, -1000000, -65536, -32768, -1000,   -256,        -129,    -128,
    -101,    -100,        -71,      -70,    40,     63,      64,          99,      100,
    101,     127,         128,      149,    150,    151,     255,         256,     511,
    512,     1023,        1024,     1199,   1200,   2400,    9600,        19200,   19201,
    32767,   65535,       71999,    72000,  72001,  1 << 30, INT_MAX - 1, INT_MAX,
};

constexpr double kInf = std::numeric_limits<double>::infinity();
// Reachable up to 112 entries. Neighbouring doubles sit on both sides of some limits, and the last
// two values lie just outside the range of a 32-bit int.
constexpr double kEdgeReals[] = {
    0.0,
    -0.0,
    0.1,
    1e-3,
    0.9999999999999999,
    1.0000000000000002,
    -70.0,
    -70.00000000000001,
    -69.99999999999999,
    999.989990234375,
    999.9899902343751,
    999.99,
    1000.0,
    255.0,
    255.5,
    72000.0,
    72000.00000000001,
    71999.99999999999,
    1e6,
    1.0000000001e6,
    1e-6,
    1e15,
    1e16,
    1e17,
    1e21,
    1e22,
    1e100,
    1e300,
    -1e300,
    1e-300,
    std::numeric_limits<double>::denorm_min(),
    -std::numeric_limits<double>::denorm_min(),
    std::numeric_limits<double>::min(),
    std::numeric_limits<double>::max(),
    -std::numeric_limits<double>::max(),
    kInf,
    -kInf,
    std::numeric_limits<double>::quiet_NaN(),
    -std::numeric_limits<double>::quiet_NaN(),
    std::numeric_limits<double>::signaling_NaN(),
    1.2345678901234567e-5,
    123456789012345678.0,
    0.30000000000000004,
    2.2250738585072009e-308,
    9.999999999999999e22,
    -1.7976931348623157e308,
    2147483648.0,
    -2147483649.0,
};

// Lengths leave out the terminator: 1023 fills a 1024-byte buffer exactly.
constexpr std::size_t kLongTextLengths[] = {149, 150, 151, 152, 160, 1022, 1023, 1024, 1025, 4096};

// Sixteen selectors reach this table, one per entry. Entries are measured with strlen, so none can
// hold an inner NUL. The split literals stop a hex escape from swallowing the following digits.
constexpr const char* kNamedTexts[] = {
    "",
    "*IDN?",
    ":FETCH?",
    "CCUR:DATA?",
    "SYST:ERR?",
    "*ESR?",
    ":STAT:OPER:EVEN?",
    "/dev/ttyS0",
    "/dev/null",
    "libgpib.so.0",
    "/nonexistent/libgpib.so.0",
    "\x02"
    "A\x03",
    "\x04"
    "0000sr\x02*RST\n\x03",
    "*RST;*CLS",
    "\r\n",
    "%s%n%f",
};

}  // namespace

int take_int(FuzzInput& input) {
    const std::uint8_t kind = input.front_byte();
    // Gives -8 to 39, each from four selectors.
    if (kind < 0xC0) return kind % 48 - 8;
    // Wraps past the end: 0xEC gives index 44 % 44 = 0, INT_MIN again.
    if (kind < 0xF0) return kEdgeInts[(kind - 0xC0) % std::size(kEdgeInts)];
    return input.front_integer<std::int32_t>();
}

double take_real(FuzzInput& input) {
    const std::uint8_t kind = input.front_byte();
    // Quarter steps from -8.0 to 23.75; selector 32 gives 0.0.
    if (kind < 0x80) return (kind - 32) / 4.0;
    if (kind < 0xF0) return kEdgeReals[(kind - 0x80) % std::size(kEdgeReals)];
    const auto bits = input.front_integer<std::uint64_t>();
    double value = 0.0;
    // Any bit pattern can come out, NaNs and subnormals included.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The caller owns the buffer, which is exactly length + 1 bytes. Free-form text may contain NULs,
// so strlen can be less than length.
std::unique_ptr<char[]> take_text(FuzzInput& input, std::size_t& length) {
    const std::uint8_t kind = input.front_byte();
    std::unique_ptr<char[]> text;
    if (kind < 0xE0) {
        // The selector is itself the length asked for, at most 223, so it fits.
        std::uint8_t bytes[0xE0];
        length = input.take_front(bytes, kind);
        text.reset(new char[length + 1]);
        std::memcpy(text.get(), bytes, length);
    } else if (kind < 0xF0) {
        length = kLongTextLengths[(kind - 0xE0) % std::size(kLongTextLengths)];
        text.reset(new char[length + 1]);
        std::memset(text.get(), input.front_byte('A'), length);
    } else {
        const char* named = kNamedTexts[(kind - 0xF0) % std::size(kNamedTexts)];
        length = std::strlen(named);
        text.reset(new char[length + 1]);
        std::memcpy(text.get(), named, length);
    }
    text[length] = '\0';
    return text;
}

}  // namespace tovrin::fuzz
