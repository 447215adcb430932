// The meter behind the fakes of fuzz_exported_args: what it answers to each
// query the driver sends. Each answer takes one byte from the back of the
// input: 0xFF makes it raw bytes (a length byte and that many bytes follow,
// from the back), any other value picks one of the query's plausible
// answers. A spent input gets the first plausible answer, with which every
// wait of the driver ends (end of conversion, an empty error queue).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/fuzz_input.h"

namespace tovrin::fuzz {

struct MeterAnswer {
    // The answer's records without their line end: one for an ordinary
    // answer, one per record of a cooling curve.
    std::vector<std::string> records;
    // When set, the bytes the line or bus delivers instead, as they are.
    bool raw = false;
    std::string raw_bytes;
};

class MeterAnswers {
public:
    void attach(FuzzInput* input) { input_ = input; }

    // Whether message (as sent, with its line feed) asks for an answer.
    static bool is_query(std::string_view message);

    // The answer to a query.
    MeterAnswer answer(std::string_view message);

    // The status byte a GPIB serial poll reads: mostly a request with the
    // operation summary set.
    std::uint8_t status_byte();

private:
    // The choice byte from the back, or 0 once the input is spent; raw
    // bytes into raw when it asks for them.
    std::uint8_t choose(std::string& raw);

    FuzzInput* input_ = nullptr;
};

}  // namespace tovrin::fuzz
