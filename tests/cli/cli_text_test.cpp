// The tool's value-to-text parts where a slip shows only at an edge: the
// time-out code a number of seconds takes, the prefix a rounded reading
// moves to, what the option checks let through and how they rewrite it.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>  // the option checks are CLI11 validators
#include <cmath>
#include <string>

#include "command_line/choice_table.h"
#include "command_line/value_checks.h"
#include "connection/gpib_timeout.h"
#include "connection/measurement_time.h"
#include "output/engineering_units.h"
#include "output/json_text.h"

namespace tovrin::cli {
namespace {

TEST(GpibTimeout, TakesTheSmallestCodeThatCovers) {
    struct Case {
        double seconds;
        int code;
    } cases[] = {
        {1e-7, 1}, {10e-6, 1}, {11e-6, 2},   {0.3, 10},  {0.1 + 0.2, 10}, {0.31, 11},   {1.0, 11},
        {9.9, 13}, {10.0, 13}, {10.001, 14}, {12.0, 14}, {999.0, 17},     {1000.0, 17},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gpib_timeout_code(c.seconds), c.code) << c.seconds;
        EXPECT_GE(gpib_timeout_seconds(c.code) * (1 + 1e-9), c.seconds) << c.seconds;
    }
    for (double none : {0.0, -1.0, 1000.5, double(NAN), double(INFINITY)}) {
        EXPECT_FALSE(gpib_timeout_code(none).has_value()) << none;
    }
    EXPECT_EQ(gpib_timeout_name(13), "T10s");
    EXPECT_EQ(gpib_timeout_name(17), "T1000s");
}

TEST(MeasurementTimeout, CoversTheMeasurementTheSettingsAskFor) {
    // The defaults: 10 ms pause and one 20 ms period, twice: the tool's own 10 s.
    EXPECT_NEAR(measurement_seconds(1, 1, 1, 50.0), 0.05, 1e-12);
    EXPECT_EQ(reading_timeout_seconds(0.05), kDefaultBusTimeout);
    // Averaging 255 over 9 periods at 50 Hz: 92 s, past the T10s that
    // failed it with 302; the bus waits T300s.
    double long_reading = measurement_seconds(1, 255, 9, 50.0);
    EXPECT_NEAR(long_reading, 91.81, 1e-9);
    EXPECT_EQ(gpib_timeout_code(reading_timeout_seconds(long_reading)), 16);
    // The longest setting the meter has still fits the longest code.
    double longest = measurement_seconds(255, 255, 9, 16.7);
    EXPECT_GT(longest, 277.0);
    EXPECT_EQ(gpib_timeout_code(reading_timeout_seconds(longest)), 17);
}

TEST(Engineering, PicksThePrefixOfTheRoundedValue) {
    struct Case {
        double value;
        const char* unit;
        int digits;
        Symbols symbols;
        const char* text;
    } cases[] = {
        {0.00123457, "OHM", 5, Symbols::Utf8, "1.2346 mΩ"},
        {12345.0, "OHM", 5, Symbols::Utf8, "12.345 kΩ"},
        {0.0015, "OHM", 5, Symbols::Utf8, "1.5000 mΩ"},
        {0.00099999996, "OHM", 5, Symbols::Utf8, "1.0000 mΩ"},  // rounds into the next prefix
        {0.999996, "OHM", 5, Symbols::Utf8, "1.0000 Ω"},
        {999.994, "OHM", 5, Symbols::Utf8, "999.99 Ω"},
        {-0.0015, "OHM", 4, Symbols::Utf8, "-1.500 mΩ"},
        {0.0, "OHM", 5, Symbols::Utf8, "0.0000 Ω"},
        {2.8e-10, "OHM", 2, Symbols::Utf8, "280 pΩ"},
        {1.5e-6, "OHM", 5, Symbols::Ascii, "1.5000 uOhm"},
        {0.0123, "OHM/KM", 3, Symbols::Utf8, "12.3 mΩ/km"},
        {0.0075, "OHMMM2/M", 5, Symbols::Utf8, "0.0075000 Ω mm²/m"},  // no prefix
        {2.88058, "PCT", 5, Symbols::Utf8, "2.8806 %"},
        {30.00002, "S", 4, Symbols::Utf8, "30.00 s"},
        {1.5, "XYZ", 3, Symbols::Utf8, "1.50 XYZ"},  // unknown: as the meter sent it
        {1.5, "", 3, Symbols::Utf8, "1.50"},
        {NAN, "OHM", 5, Symbols::Utf8, "no value"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engineering(c.value, c.unit, c.digits, c.symbols), c.text) << c.value;
    }
    EXPECT_EQ(celsius(23.456, 2, Symbols::Utf8), "23.46 °C");
    EXPECT_EQ(celsius(-5.0, 1, Symbols::Ascii), "-5.0 degC");
    ScaledUnit axis = scaled_unit(0.0016, "OHM", Symbols::Utf8);
    EXPECT_EQ(axis.symbol, "mΩ");
    EXPECT_DOUBLE_EQ(axis.factor, 1e3);
}

// What the option checks hand on to CLI11: the rewritten text, or a refusal
// that names the bound.
std::string checked(const CLI::Validator& validator, std::string text) {
    std::string error = validator(text);
    return error.empty() ? text : "refused: " + error;
}

TEST(ValueChecks, RefuseWhatTheDriverRefusesAndRewriteTheRest) {
    CLI::Validator gpib = int_range(0, 30);
    EXPECT_EQ(checked(gpib, "010"), "10");  // CLI11 alone reads 010 as octal 8
    EXPECT_EQ(checked(gpib, "+7"), "7");
    EXPECT_EQ(checked(gpib, "31"), "refused: 31 is outside 0..30");
    EXPECT_EQ(checked(gpib, "1.5"), "refused: 1.5 is not a whole number");
    EXPECT_EQ(checked(int_at_least(1), "0"), "refused: 0 is less than 1");
    CLI::Validator contrast = real_range(0.0, 1.0);
    EXPECT_EQ(checked(contrast, "1"), "1");
    EXPECT_EQ(checked(contrast, "2"), "refused: 2 is outside 0..1");
    for (const char* not_finite : {"nan", "inf", "-inf", "1e999", "x"}) {
        EXPECT_NE(checked(contrast, not_finite).find("is not a finite number"), std::string::npos)
            << not_finite;
        EXPECT_NE(checked(finite_real(), not_finite).find("refused"), std::string::npos);
    }
    CLI::Validator timeout = positive_up_to(1000.0);
    EXPECT_EQ(checked(timeout, "0.5"), "0.5");
    EXPECT_EQ(checked(timeout, "0"), "refused: 0 is outside (0, 1000]");
    EXPECT_EQ(checked(timeout, "1000.5"), "refused: 1000.5 is outside (0, 1000]");
    EXPECT_EQ(checked(positive_real(), "-1"), "refused: -1 is not above 0");
}

TEST(ChoiceTable, ListsInItsOwnOrderAndTakesNamesAndNumbers) {
    const ChoiceTable ranges{{{"auto", 0}, {"200u", 1}, {"2m", 2}, {"20k", 9}}};
    EXPECT_EQ(ranges.names(), "{auto,200u,2m,20k}");
    EXPECT_EQ(checked(ranges.validator(), "20K"), "20k");
    EXPECT_EQ(checked(ranges.validator(), "2"), "refused: 2 is not one of {auto,200u,2m,20k}");
    EXPECT_EQ(ranges.value_of("2m"), 2);

    const ChoiceTable modes{{{"off", -1}, {"deviation", 4}, {"resistivity", 5}}, true};
    EXPECT_EQ(checked(modes.validator(), "5"), "resistivity");
    EXPECT_EQ(checked(modes.validator(), "Deviation"), "deviation");
    EXPECT_EQ(checked(modes.validator(), "6").rfind("refused", 0), 0u);

    const ChoiceTable frequencies{{{"16.7", 0}, {"16", 0, false}, {"50", 1}}};
    EXPECT_EQ(frequencies.names(), "{16.7,50}");
    EXPECT_EQ(checked(frequencies.validator(), "16"), "16.7");
}

TEST(JsonText, EscapesTextAndWritesNoNumberJsonCannotRead) {
    JsonObject line;
    line.text("identity", "A \"B\"\\\n")
        .number("value", NAN)
        .number("r", 0.00123457)
        .integer("n", -3);
    EXPECT_EQ(line.str(),
              "{\"identity\":\"A \\\"B\\\"\\\\\\u000a\",\"value\":null,\"r\":0.00123457,\"n\":-3}");
}

}  // namespace
}  // namespace tovrin::cli
