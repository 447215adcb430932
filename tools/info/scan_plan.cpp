/*
 * Turns lists such as "1-3,7" into sorted numbers and back into text. The parser cuts the text at
 * commas, reads each piece as a number or a range, and gives up with a message at the first bad
 * piece. The writer joins neighbouring numbers again and counts on the rising order without
 * repeats that the parser gives.
 */
#include "info/scan_plan.h"

#include <algorithm>
#include <charconv>

namespace tovrin::cli {

namespace {

// A whole number in text, nothing else.
std::optional<int> whole_number(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [stop, failure] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so without the test of stop "3x"
    // would pass as 3.
    if (text.empty() || failure != std::errc{} || stop != end) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::vector<int>> parse_number_list(const std::string& text, int low, int high,
                                                  std::string& error) {
    std::vector<int> numbers;
    std::size_t start = 0;
    // The <= lets a trailing comma through as an empty last item, which is then refused; an empty
    // text fails the same way.
    while (start <= text.size()) {
        std::size_t comma = std::min(text.find(',', start), text.size());
        std::string item = text.substr(start, comma - start);
        // The search starts at the second character so that a leading minus stays with its number:
        // "-3" reads as -3 and fails the limits instead.
        std::size_t dash = item.find('-', 1);
        std::optional<int> first = whole_number(item.substr(0, dash));
        std::optional<int> last =
            dash == std::string::npos ? first : whole_number(item.substr(dash + 1));
        if (!first || !last || *first > *last) {
            error = "\"" + item + "\" is not a number nor a range such as 1-3";
            return std::nullopt;
        }
        // Tested before the range is expanded, so a huge range never fills the vector.
        if (*first < low || *last > high) {
            error = item + " is outside " + std::to_string(low) + ".." + std::to_string(high);
            return std::nullopt;
        }
        for (int number = *first; number <= *last; ++number) numbers.push_back(number);
        start = comma + 1;
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

std::string number_list_text(const std::vector<int>& numbers) {
    std::string text;
    for (std::size_t index = 0; index < numbers.size();) {
        // Finds the end of a run: for 1 2 3 7 it stops at 3 and writes "1-3", then starts again at
        // 7 and adds ",7".
        std::size_t end = index;
        while (end + 1 < numbers.size() && numbers[end + 1] == numbers[end] + 1) ++end;
        if (!text.empty()) text += ",";
        text += std::to_string(numbers[index]);
        if (end > index) text += "-" + std::to_string(numbers[end]);
        index = end + 1;
    }
    return text;
}

}  // namespace tovrin::cli
