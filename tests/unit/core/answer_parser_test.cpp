#include <clocale>
#include <cmath>
#include <string>

#include "core/answer_parser.h"
#include "gtest/gtest.h"

namespace tovrin::testing {
namespace {

using core::parse_int;
using core::parse_int_list;
using core::parse_reading;

struct ReadingCase {
    const char* answer;
    double value;  // NaN: no number
    const char* unit;
};

TEST(AnswerParser, ReadingsWithTheirUnits) {
    const ReadingCase cases[] = {
        {"1.234567E-03OHM", 1.234567e-3, "OHM"},
        {"  +23.5CEL", 23.5, "CEL"},
        {"-1.5E-03OHM", -1.5e-3, "OHM"},
        {".5OHM", 0.5, "OHM"},
        {"12OHM\r", 12.0, "OHM"},  // a closing CR is no part of the unit
        {"12.0S 3.1OHM", 12.0, "S"},
        {"7OHM,8OHM", 7.0, "OHM"},
        {"4.2", 4.2, ""},
        {"OHM", NAN, ""},
        {"", NAN, ""},
        {"+-5OHM", NAN, ""},
        {"nanOHM", NAN, ""},
        {"inf", NAN, ""},
    };
    for (const ReadingCase& c : cases) {
        double value = 99.0;
        char unit[150] = "stale";
        parse_reading(c.answer, value, unit, sizeof unit);
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(value)) << c.answer;
        } else {
            EXPECT_DOUBLE_EQ(value, c.value) << c.answer;
        }
        EXPECT_STREQ(unit, c.unit) << c.answer;
    }
}

TEST(AnswerParser, LongUnitIsCutToTheBuffer) {
    double value = 0;
    char unit[4];
    parse_reading("1OHMOHMOHM", value, unit, sizeof unit);
    EXPECT_STREQ(unit, "OHM");
}

TEST(AnswerParser, ReadsUnderAGermanLocale) {
    std::string saved = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
    }
    double value = 0;
    char unit[150];
    parse_reading("1.5E-03OHM", value, unit, sizeof unit);
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_DOUBLE_EQ(value, 1.5e-3);
}

TEST(AnswerParser, IntegersWithSignAndWithout) {
    int value = 5;
    EXPECT_NE(parse_int("512", value), nullptr);
    EXPECT_EQ(value, 512);
    EXPECT_NE(parse_int(" +8", value), nullptr);
    EXPECT_EQ(value, 8);
    EXPECT_NE(parse_int("-113,\"Undefined header\"", value), nullptr);
    EXPECT_EQ(value, -113);
    value = 5;
    EXPECT_EQ(parse_int("", value), nullptr);
    EXPECT_EQ(parse_int("x1", value), nullptr);
    EXPECT_EQ(parse_int("99999999999", value), nullptr);
    EXPECT_EQ(value, 5);
}

TEST(AnswerParser, CounterListsLeaveMissingEntriesAlone) {
    int counters[4] = {-1, -1, -1, -1};
    EXPECT_EQ(parse_int_list("3,0,12,1", counters, 4), 4);
    EXPECT_EQ(counters[2], 12);
    int partial[4] = {-1, -1, -1, -1};
    EXPECT_EQ(parse_int_list("3, 4,x,9", partial, 4), 2);
    EXPECT_EQ(partial[1], 4);
    EXPECT_EQ(partial[2], -1);
    EXPECT_EQ(partial[3], -1);
    int extra[2] = {0, 0};
    EXPECT_EQ(parse_int_list("1,2,3", extra, 2), 2);
}

}  // namespace
}  // namespace tovrin::testing
