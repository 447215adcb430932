// SCPI keywords: a tree keyword is written in mixed case ("SENSe"); its
// upper-case part is the short form ("SENS"), the whole word the long form
// ("SENSE"). A header mnemonic matches either form in any letter case, and
// may carry a numeric suffix ("TCO1", "TTLTRG0", "LIMIT8").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tovrin::sim {

// A header mnemonic split into its word and its numeric suffix.
struct Mnemonic {
    std::string_view word;
    int suffix;  // kNoSuffix when the mnemonic carries none
};

inline constexpr int kNoSuffix = -1;

// Splits the trailing digits off a mnemonic ("TCO10" gives "TCO" and 10).
// Returns false when the suffix has more digits than any node takes.
bool split_mnemonic(std::string_view text, Mnemonic& mnemonic);

// Whether word is the short or the long form of keyword, ignoring case.
bool keyword_matches(std::string_view keyword, std::string_view word);

// The short form of keyword: its upper-case letters ("LFRequency" gives "LFR").
std::string short_form(std::string_view keyword);

// ASCII upper case; the wire never carries anything else in a keyword.
std::string to_upper(std::string_view text);

}  // namespace tovrin::sim
