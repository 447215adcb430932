// Unit suffixes and numbers: the meter's milli rule for M, and the
// parameter readers' error numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "scpi/scpi_errors.h"
#include "scpi/scpi_parameter.h"

namespace tovrin::sim {
namespace {

constexpr NumberRule kOhms = {.unit = "OHM", .min = 0.0, .max = 2e4, .def = 2e4};

struct NumberCase {
    const char* text;
    int error;
    double value;
};

TEST(ScpiNumbers, SuffixesScaleByTheInstrumentsPrefixes) {
    const NumberCase cases[] = {
        {.text = "1MOHM", .error = 0, .value = 1e-3},  // milli, not mega
        {.text = "1mohm", .error = 0, .value = 1e-3},
        {.text = "100UOHM", .error = 0, .value = 1e-4},
        {.text = "10KOHM", .error = 0, .value = 1e4},
        {.text = "0.01MAOHM", .error = 0, .value = 1e4},  // MA is mega
        {.text = "1.5 OHM", .error = 0, .value = 1.5},
        {.text = "+2.5E-3", .error = 0, .value = 2.5e-3},
        {.text = ".5", .error = 0, .value = 0.5},
        {.text = "MAX", .error = 0, .value = 2e4},
        {.text = "minimum", .error = 0, .value = 0.0},
        {.text = "DEF", .error = 0, .value = 2e4},
        {.text = "1MV", .error = kInvalidSuffix, .value = 0.0},
        {.text = "1XOHM", .error = kInvalidSuffix, .value = 0.0},
        {.text = "30KOHM", .error = kDataOutOfRange, .value = 0.0},
        {.text = "-1OHM", .error = kDataOutOfRange, .value = 0.0},
        {.text = "ABC", .error = kDataTypeError, .value = 0.0},
        {.text = "inf", .error = kDataTypeError, .value = 0.0},
        {.text = "1E999", .error = kDataTypeError, .value = 0.0},
    };
    for (const NumberCase& c : cases) {
        double value = -1.0;
        EXPECT_EQ(read_number(c.text, kOhms, value), c.error) << c.text;
        if (c.error == 0) {
            EXPECT_NEAR(value, c.value, 1e-12 * (1.0 + std::fabs(c.value))) << c.text;
        }
    }
}

TEST(ScpiNumbers, ANumberWithoutUnitTakesNoSuffix) {
    constexpr NumberRule kCount = {.unit = nullptr, .min = 1, .max = 255, .def = 1};
    int value = 0;
    EXPECT_EQ(read_integer("7OHM", kCount, value), kSuffixNotAllowed);
    EXPECT_EQ(read_integer("255", kCount, value), 0);
    EXPECT_EQ(value, 255);
    EXPECT_EQ(read_integer("255.4", kCount, value), 0);  // rounds, as SCPI does
    EXPECT_EQ(read_integer("255.6", kCount, value), kDataOutOfRange);
    EXPECT_EQ(read_integer("0", kCount, value), kDataOutOfRange);
}

TEST(ScpiNumbers, BooleansAndCharacterData) {
    bool on = false;
    EXPECT_EQ(read_boolean("ON", on), 0);
    EXPECT_TRUE(on);
    EXPECT_EQ(read_boolean("0", on), 0);
    EXPECT_FALSE(on);
    EXPECT_EQ(read_boolean("off", on), 0);
    EXPECT_EQ(read_boolean("MAYBE", on), kIllegalParameterValue);

    const char* const shapes[] = {"SQUare", "PULSe", "CONStant"};
    int index = -1;
    EXPECT_EQ(read_choice("PULSE", shapes, 3, index), 0);  // long form
    EXPECT_EQ(index, 1);
    EXPECT_EQ(read_choice("cons", shapes, 3, index), 0);  // short form
    EXPECT_EQ(index, 2);
    EXPECT_EQ(read_choice("SQUA", shapes, 3, index), kIllegalParameterValue);  // neither
}

}  // namespace
}  // namespace tovrin::sim
