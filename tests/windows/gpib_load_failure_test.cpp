// Why the Windows backend refused a library, as the loaded library keeps it:
// the file tried (made absolute, or "in the system folder"), the system's
// error for one that would not load, the first missing function (with its
// replacement) for one that lacks some. Through the static core library,
// which holds the reason.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "gpib/gpib_library.h"
#include "instrument/process_reset.h"
#include "program_folder.h"
#include "tovrin.h"

namespace tovrin::testing {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

// The system writes paths in the case it likes.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string system_library(const char* name) {
    char folder[MAX_PATH + 1] = {};
    UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    return std::string(folder, length) + "\\" + name;
}

class Win32LoadFailure : public ::testing::Test {
protected:
    void SetUp() override { instrument::reset_process_state(); }
    void TearDown() override { instrument::reset_process_state(); }

    // The reason after the first call that needs the library named path.
    static std::string reason_for(const std::string& path) {
        EXPECT_EQ(tovrin_platform_gpib_library(path.c_str()), 0);
        EXPECT_EQ(gpib::loaded_gpib_library().ibdev(0, 5, 0, 13, 1, 0), -1);
        return gpib::gpib_library_failure();
    }
};

TEST_F(Win32LoadFailure, AFileThatWouldNotLoadIsNamedWithTheSystemsError) {
    std::string path = beside_program("no-such-gpib-library.dll");
    // ERROR_MOD_NOT_FOUND, and the system's words for it.
    EXPECT_THAT(reason_for(path), MatchesRegex(".*no-such-gpib-library\\.dll: error 126: .+"));
    EXPECT_THAT(reason_for(path), StartsWith(path));
    EXPECT_THAT(reason_for("gpib-32.dll"),
                StartsWith("gpib-32.dll in the system folder: error 126"));
}

TEST_F(Win32LoadFailure, ALibraryLackingAFunctionIsNamedWithTheFirstOneMissing) {
    struct Case {
        std::string path;
        const char* missing;
    };
    const Case cases[] = {
        {.path = system_library("kernel32.dll"), .missing = "ibdev"},
        // ibpad only as an ibconfig option, and no ibconfig.
        {.path = beside_program("fake_incomplete.dll"), .missing = "ibpad, nor ibconfig"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string reason = reason_for(c.path);
        EXPECT_THAT(lower(reason), StartsWith(lower(c.path) + ": "));
        EXPECT_THAT(reason, EndsWith(std::string(": no NI-488.2 function ") + c.missing));
    }
}

// Wine's system folder has neither library: both tries are reported, in
// their order.
TEST_F(Win32LoadFailure, TheDefaultReportsBothLibraries) {
    std::string reason = reason_for("");
    EXPECT_THAT(reason, StartsWith("ni4882.dll in the system folder: error 126: "));
    EXPECT_THAT(reason, HasSubstr("; gpib-32.dll in the system folder: error 126: "));
    EXPECT_EQ(reason.find("\r"), std::string::npos) << "the system's line end is cut";
}

}  // namespace
}  // namespace tovrin::testing
