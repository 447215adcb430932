#include "command_line/close_match.h"

#include <algorithm>
#include <cctype>

namespace tovrin::cli {

namespace {

std::string lower(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The letters that count: an option's leading dashes do not.
std::size_t letters(const std::string& word) {
    std::size_t dashes = word.find_first_not_of('-');
    return dashes == std::string::npos ? 0 : word.size() - dashes;
}

}  // namespace

std::size_t edit_distance(const std::string& a, const std::string& b) {
    const std::size_t n = a.size();
    const std::size_t m = b.size();
    // Three rows: the swap of two letters looks two rows back.
    std::vector<std::size_t> before(m + 1), last(m + 1), row(m + 1);
    for (std::size_t j = 0; j <= m; ++j) last[j] = j;
    for (std::size_t i = 1; i <= n; ++i) {
        row[0] = i;
        for (std::size_t j = 1; j <= m; ++j) {
            std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                row[j] = std::min(row[j], before[j - 2] + 1);
            }
        }
        before.swap(last);
        last.swap(row);
    }
    return last[m];
}

std::string close_match(const std::string& word, const std::vector<std::string>& candidates) {
    const std::string typed = lower(word);
    if (letters(typed) == 0) return {};
    std::vector<const std::string*> starting;
    for (const std::string& candidate : candidates) {
        std::string name = lower(candidate);
        // The word in other letter cases: that is the one.
        if (name == typed) return candidate == word ? std::string() : candidate;
        if (name.rfind(typed, 0) == 0) starting.push_back(&candidate);
    }
    if (starting.size() == 1) return *starting.front();
    // The start of several: which one is not for the tool to guess.
    if (starting.size() > 1) return {};
    const std::size_t allowed = std::max<std::size_t>(1, letters(typed) / 3);
    std::string best;
    std::size_t best_distance = allowed + 1;
    bool tied = false;
    for (const std::string& candidate : candidates) {
        std::size_t distance = edit_distance(typed, lower(candidate));
        if (distance == 0) continue;
        if (distance < best_distance) {
            best = candidate;
            best_distance = distance;
            tied = false;
        } else if (distance == best_distance) {
            tied = true;
        }
    }
    return tied || best_distance > allowed ? std::string() : best;
}

}  // namespace tovrin::cli
