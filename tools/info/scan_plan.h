// What a scan tries and for how long: lists of addresses or ports as the
// user writes them ("1-3,7"), and the bound on the whole scan, checked
// before each try.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tovrin::cli {

// "1-3,7" -> 1 2 3 7: numbers and ranges from low to high, separated by
// commas, in rising order without repeats. None, with error set, for a
// text that is not such a list or names a number outside low..high.
std::optional<std::vector<int>> parse_number_list(const std::string& text, int low, int high,
                                                  std::string& error);
// The other way round, ranges joined: 1 2 3 7 -> "1-3,7".
std::string number_list_text(const std::vector<int>& numbers);

// The bound on a whole scan in seconds from its start; times are the
// caller's (seconds on a steady clock).
class ScanBound {
public:
    ScanBound(double limit_s, double start_s) : limit_s_(limit_s), start_s_(start_s) {}
    // Whether another try may start at now_s.
    bool may_start(double now_s) const { return now_s - start_s_ < limit_s_; }
    double limit() const { return limit_s_; }

private:
    double limit_s_;
    double start_s_;
};

}  // namespace tovrin::cli
