#include "core/command_format.h"

#include <clocale>
#include <cstring>
#include <limits>
#include <string>

#include "support/driver_fixture.h"

namespace tovrin::testing {
namespace {

using core::format_command;
using core::state;

struct FormatCase {
    const char* pattern;
    double real;
    const char* expected;
};

class CommandFormat : public FakeRouteTest {};

TEST_F(CommandFormat, RealsGoOutAsTheShortestPlainDecimalThatReadsBack) {
    const FormatCase cases[] = {
        {":SORT:COMP:LLIMIT %f", 1.5e-7, ":SORT:COMP:LLIMIT 0.00000015"},
        {":SENS:CORR:TCOM:MAN %f", 23.5, ":SENS:CORR:TCOM:MAN 23.5"},
        {":SENS:CORR:TCOM:MAN %f", 999.989990234375, ":SENS:CORR:TCOM:MAN 999.989990234375"},
        {":SENS:CORR:TCOM:MAN %f", -70.0, ":SENS:CORR:TCOM:MAN -70"},
        {":DISP:CONT %f", 0.0, ":DISP:CONT 0"},
        {":SORT:COMP:HLIMIT %fPCT", 2.5, ":SORT:COMP:HLIMIT 2.5PCT"},
        {":TRACE:DATA LENGTH0,%f\n", 1000.0, ":TRACE:DATA LENGTH0,1000\n"},
    };
    for (const FormatCase& c : cases) {
        ASSERT_EQ(format_command(c.pattern, {c.real}), 0) << c.pattern;
        EXPECT_STREQ(state.command_buffer, c.expected);
    }
}

TEST_F(CommandFormat, IntegersKeepTheirSignAndPercentPairsBecomeOne) {
    ASSERT_EQ(format_command(":SENS:CORR:TCOM:TCO%i %i", {3, -3930}), 0);
    EXPECT_STREQ(state.command_buffer, ":SENS:CORR:TCOM:TCO3 -3930");
    ASSERT_EQ(format_command(":CALC:MATH DELTA%%"), 0);
    EXPECT_STREQ(state.command_buffer, ":CALC:MATH DELTA%");
}

TEST_F(CommandFormat, TextThatWouldNotFitIsRefusedWhole) {
    state.driver_status = 0;
    EXPECT_EQ(format_command(":SORT:COMP:NOM %f", {1e200}), TOVRIN_ERR_TEXT_TOO_LONG);
    EXPECT_EQ(state.driver_status, 0);  // the exported call stores it
    EXPECT_STREQ(state.command_buffer, "");
}

TEST_F(CommandFormat, ANonFiniteRealIsNeverWritten) {
    for (double value :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        state.driver_status = 0;
        EXPECT_EQ(format_command(":CCUR:DEL %f", {value}), TOVRIN_ERR_TEXT_TOO_LONG) << value;
        EXPECT_STREQ(state.command_buffer, "");
    }
}

TEST_F(CommandFormat, ExactlyTheBufferLimitFitsAndOneMoreDoesNot) {
    std::string pattern(tovrin_MAX_CMD - 1, 'A');
    pattern += "%i";
    EXPECT_EQ(format_command(pattern.c_str(), {7}), 0);
    EXPECT_EQ(std::strlen(state.command_buffer), static_cast<std::size_t>(tovrin_MAX_CMD));
    EXPECT_EQ(format_command(pattern.c_str(), {17}), TOVRIN_ERR_TEXT_TOO_LONG);
}

TEST_F(CommandFormat, GermanLocaleStillSendsAPoint) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    std::string saved = previous != nullptr ? previous : "C";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
    }
    EXPECT_EQ(format_command(":SENS:CORR:TCOM:MAN %f", {23.5}), 0);
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_STREQ(state.command_buffer, ":SENS:CORR:TCOM:MAN 23.5");
}

}  // namespace
}  // namespace tovrin::testing
