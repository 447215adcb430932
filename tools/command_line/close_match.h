// The word a mistyped one was meant to be: "measur" -> "measure",
// "--intervall" -> "--interval", for "did you mean ...?".
#pragma once

#include <string>
#include <vector>

namespace tovrin::cli {

// The candidate closest to word: the same in another letter case, one that
// begins with it (none when several do), else the nearest by edits (a
// letter added, dropped, changed or two swapped), when it takes at most a
// third of the word's letters (at least one). Empty when none is that
// close, or two are equally so.
std::string close_match(const std::string& word, const std::vector<std::string>& candidates);

// The edits between two words (optimal string alignment distance).
std::size_t edit_distance(const std::string& a, const std::string& b);

}  // namespace tovrin::cli
