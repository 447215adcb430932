// The words the tool chooses for a person: the command or option a
// mistyped word was meant to be, whether a message is a query, which
// readings of a status apply to the step that failed, and the bounds the
// help shows.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>  // the option checks are CLI11 validators
#include <string>
#include <vector>

#include "command_line/choice_table.h"
#include "command_line/close_match.h"
#include "command_line/value_checks.h"
#include "output/status_readings.h"
#include "shell/scpi_message.h"

namespace tovrin::cli {
namespace {

TEST(CloseMatch, NamesTheWordMeantOrNoneWhenItIsNotClear) {
    const std::vector<std::string> commands = {"idn",     "send",       "query",   "shell",
                                               "measure", "correction", "compare", "display",
                                               "cool",    "scan",       "info",    "demo"};
    const std::vector<std::string> options = {"--interval", "--duration", "--continuous",
                                              "--count",    "-n",         "--csv",
                                              "--raw",      "--range",    "--repeat"};
    struct Case {
        const char* typed;
        const std::vector<std::string>& candidates;
        const char* meant;
    } cases[] = {
        {"measur", commands, "measure"},   // the start of one only
        {"meaure", commands, "measure"},   // a letter dropped
        {"maesure", commands, "measure"},  // two swapped
        {"MEASURE", commands, "measure"},  // commands are lower case
        {"measure", commands, ""},         // the word itself: nothing to suggest
        {"co", commands, ""},              // the start of three
        {"frobnicate", commands, ""},      // nothing near
        {"shel", commands, "shell"},
        {"--intervall", options, "--interval"},
        {"--contiuous", options, "--continuous"},
        {"--rnage", options, "--range"},
        {"--ra", options, ""},  // --raw and --range
        {"--xyz", options, ""},
        {"--", options, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(close_match(c.typed, c.candidates), c.meant) << c.typed;
    }
    EXPECT_EQ(edit_distance("measure", "measure"), 0u);
    EXPECT_EQ(edit_distance("ab", "ba"), 1u);
    EXPECT_EQ(edit_distance("", "abc"), 3u);
}

TEST(ScpiMessage, AQueryIsAHeaderEndingInAQuestionMark) {
    struct Case {
        const char* message;
        bool query;
    } cases[] = {
        {"*IDN?", true},
        {":SENS:RES:AVER?", true},
        {"*CLS;*IDN?", true},
        {"*IDN?;*CLS", true},  // answers all the same
        {":INIT", false},
        {":SENS:RES:AVER 10", false},
        {":DISP:TEXT 'Why?'", false},  // a question in a string asks nothing
        {":DISP:TEXT \"a \"\"b?\"\" c\"", false},
        {":DISP:TEXT 'x';*IDN?", true},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_query(c.message), c.query) << c.message;
}

TEST(StatusReadings, LeavesOutWhatCannotApplyToTheStepThatFailed) {
    const std::string port =
        "-101 COM_ERR_OPEN: serial port: the device could not be opened; or SCPI -101 Invalid "
        "character";
    const std::string iberr =
        "6: NI-488.2 iberr EABO from tovrin_meas_read: I/O aborted (time-out); or an instrument "
        "error number from its error queue";
    StatusContext serial_open = opening_context(true);
    StatusContext gpib_open = opening_context(false);
    StatusContext exchange;
    StatusContext gpib_wait;
    gpib_wait.measurement_wait = true;
    StatusContext serial_wait = gpib_wait;
    serial_wait.serial = true;
    struct Case {
        const std::string& message;
        StatusContext context;
        std::string kept;
    } cases[] = {
        {port, serial_open, "-101 COM_ERR_OPEN: serial port: the device could not be opened"},
        {port, exchange, "-101 COM_ERR_OPEN: SCPI -101 Invalid character"},
        {port, unknown_context(), port},
        {iberr, gpib_wait, iberr},
        {iberr, serial_wait, "6: an instrument error number from its error queue"},
        {iberr, exchange, "6: an instrument error number from its error queue"},
        // An open has neither reading: both stay, rather than none.
        {iberr, gpib_open, iberr},
        {"231 ERR_READ: reading from the instrument failed", serial_open,
         "231 ERR_READ: reading from the instrument failed"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(applicable_readings(c.message, c.context), c.kept) << c.message;
    }
}

std::string described(const CLI::Validator& validator) {
    return validator.get_description();
}

TEST(ValueChecks, ShowTheirBoundsAsTheOptionsUnitDoes) {
    // The driver's bound is the float nearest 999.99, which refuses 999.99
    // itself: shown in hundredths, inwards.
    CLI::Validator temperature = real_range(-70.0, 999.989990234375, 2);
    EXPECT_EQ(described(temperature), "-70 to 999.98");
    std::string text = "999.99";
    EXPECT_EQ(temperature(text), "999.99 is outside -70..999.98");
    text = "999.985";
    EXPECT_EQ(temperature(text), "");
    EXPECT_EQ(described(real_range(0.05, 1.0, 1)), "0.1 to 1");
    EXPECT_EQ(described(int_range(1, 9)), "1 to 9");
    EXPECT_EQ(described(positive_real()), "above 0");
    EXPECT_EQ(described(finite_real()), "");
    const ChoiceTable ranges{{{"auto", 0}, {"200u", 1}, {"2m", 2}}};
    EXPECT_EQ(described(ranges.validator()), "auto, 200u or 2m");
    EXPECT_EQ(ranges.validator().get_name(), std::string(kChoiceValidatorName) + " auto 200u 2m");
    const ChoiceTable modes{{{"off", -1}, {"deviation", 4}}, true};
    EXPECT_EQ(described(modes.validator()), "off or deviation, or its number");
}

}  // namespace
}  // namespace tovrin::cli
