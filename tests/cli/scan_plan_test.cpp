// What a scan tries: the address lists a user writes, the bound on the
// whole scan, and the NI-488.2 calls a library must export for the driver.
#include "info/scan_plan.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "info/gpib_required_calls.h"

namespace tovrin::cli {
namespace {

TEST(NumberList, TakesNumbersAndRangesInRisingOrderOnce) {
    struct Case {
        const char* text;
        std::vector<int> numbers;
        const char* written;  // as number_list_text gives it back
    } cases[] = {
        {"1-3,7", {1, 2, 3, 7}, "1-3,7"},
        {"7,1-3", {1, 2, 3, 7}, "1-3,7"},
        {"5", {5}, "5"},
        {"2-4,3-6,9,10", {2, 3, 4, 5, 6, 9, 10}, "2-6,9-10"},
        {"30-30", {30}, "30"},
        {"28-30,1", {1, 28, 29, 30}, "1,28-30"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto numbers = parse_number_list(c.text, 1, 30, error);
        ASSERT_TRUE(numbers.has_value()) << c.text << ": " << error;
        EXPECT_EQ(*numbers, c.numbers) << c.text;
        EXPECT_EQ(number_list_text(*numbers), c.written) << c.text;
    }
}

TEST(NumberList, RefusesWhatIsNoListOrLeavesTheRange) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "\"\" is not a number nor a range such as 1-3"},
        {"1,", "\"\" is not a number nor a range such as 1-3"},
        {"3-1", "\"3-1\" is not a number nor a range such as 1-3"},
        {"1-", "\"1-\" is not a number nor a range such as 1-3"},
        {"a", "\"a\" is not a number nor a range such as 1-3"},
        {"1.5", "\"1.5\" is not a number nor a range such as 1-3"},
        {" 2", "\" 2\" is not a number nor a range such as 1-3"},
        {"0-3", "0-3 is outside 1..30"},
        {"29-31", "29-31 is outside 1..30"},
        {"-1", "-1 is outside 1..30"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parse_number_list(c.text, 1, 30, error).has_value()) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(ScanBound, LetsATryStartOnlyBeforeTheLimit) {
    ScanBound bound(0.5, 100.0);
    EXPECT_TRUE(bound.may_start(100.0));
    EXPECT_TRUE(bound.may_start(100.49));
    EXPECT_FALSE(bound.may_start(100.5));  // the limit itself starts nothing
    EXPECT_FALSE(bound.may_start(200.0));
}

TEST(RequiredGpibCalls, NamesWhatTheDriversLoaderWouldMiss) {
    // linux-gpib's names: everything the driver needs.
    std::set<std::string> linux_gpib = {"ibdev", "ibonl",  "ibpad", "ibtmo",       "ibclr",
                                        "ibeos", "ibwrt",  "ibrd",  "ibloc",       "ibwait",
                                        "ibrsp", "ThreadIberr", "ThreadIbcntl"};
    // ni4882.dll's: ibconfig and ThreadIbcnt in place of four of them.
    std::set<std::string> ni4882 = {"ibdev", "ibonl", "ibconfig", "ibclr",       "ibwrt",
                                    "ibrd",  "ibloc", "ibwait",   "ibrsp",       "ThreadIberr",
                                    "ThreadIbcnt"};
    auto exports = [](const std::set<std::string>& names) {
        return [&names](const char* name) { return names.count(name) != 0; };
    };
    EXPECT_TRUE(missing_gpib_calls(exports(linux_gpib), false).empty());
    EXPECT_TRUE(missing_gpib_calls(exports(linux_gpib), true).empty());
    EXPECT_TRUE(missing_gpib_calls(exports(ni4882), true).empty());
    // The POSIX loader takes no replacement.
    EXPECT_EQ(missing_gpib_calls(exports(ni4882), false),
              (std::vector<std::string>{"ibpad", "ibtmo", "ibeos", "ThreadIbcntl"}));
    std::set<std::string> no_config = ni4882;
    no_config.erase("ibconfig");
    no_config.erase("ibrsp");
    EXPECT_EQ(missing_gpib_calls(exports(no_config), true),
              (std::vector<std::string>{"ibpad", "ibtmo", "ibeos", "ibrsp"}));
}

}  // namespace
}  // namespace tovrin::cli
