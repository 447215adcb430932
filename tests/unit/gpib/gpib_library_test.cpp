// The setting of the library file and the loaded library's rules that hold
// on every operating system; the backends have tests of their own.
#include "gpib/gpib_library.h"

#include <gmock/gmock.h>

#include <cstring>
#include <string>

#include "gpib/gpib_state.h"
#include "support/driver_fixture.h"
#include "support/gpib_open_helpers.h"

namespace tovrin::testing {
namespace {

using core::state;
using ::testing::HasSubstr;

class GpibLibrarySetting : public FakeBusTest {};

TEST_F(GpibLibrarySetting, PathLengthIsBounded) {
    std::string longest(gpib::kMaxLibraryPath, 'x');
    EXPECT_EQ(tovrin_platform_gpib_library(longest.c_str()), 0);
    std::string too_long(gpib::kMaxLibraryPath + 1, 'x');
    EXPECT_EQ(tovrin_platform_gpib_library(too_long.c_str()), -1);
    EXPECT_EQ(tovrin_platform_gpib_library(nullptr), 0);
    EXPECT_EQ(tovrin_platform_gpib_library(""), 0);
}

TEST_F(GpibLibrarySetting, RefusedWhileAnInstrumentIsOpen) {
    ASSERT_EQ(open_gpib(bus, 5), 1);
    EXPECT_EQ(tovrin_platform_gpib_library("/opt/other/libgpib.so"), TOVRIN_ERR_LIBRARY_IN_USE);
    ASSERT_EQ(tovrin_close(1), 0);
    EXPECT_EQ(tovrin_platform_gpib_library("/opt/other/libgpib.so"), 0);
}

TEST_F(GpibLibrarySetting, DescriptorsKeptByFreeSlotsAreClosedBeforeTheChange) {
    bus.fail_call("ibpad");
    ASSERT_EQ(open_gpib(bus, 5), TOVRIN_ERR_ADDRESS);
    EXPECT_EQ(tovrin_platform_gpib_library(""), 0);
    EXPECT_EQ(bus.calls.back(), "ibonl 1 0");
    EXPECT_EQ(gpib::gpib_state.slots[1].deviceDescriptor, 0);
}

class MissingGpibLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        instrument::reset_process_state();
        ASSERT_EQ(tovrin_platform_gpib_library(kMissingPath), 0);
    }
    void TearDown() override { instrument::reset_process_state(); }

    static constexpr const char* kMissingPath = "/nonexistent/libtovrin-no-such-gpib.so";
};

TEST_F(MissingGpibLibrary, AnOpenReportsNoDescriptor) {
    char identity[tovrin_MAX_CMD] = {};
    int instrumentID = 0;
    EXPECT_EQ(tovrin_init_gpib(5, 13, 0, identity, &instrumentID), TOVRIN_ERR_OPEN);
    EXPECT_FALSE(gpib::gpib_state.slots[1].inUse);
}

// What the layers above rely on: the calls of a missing library fail as the
// library's own would, with ERR, iberr EDVR and no bytes moved.
TEST_F(MissingGpibLibrary, EveryCallFailsWithErrAndIberrReadsEdvr) {
    gpib::GpibBus& bus = gpib::loaded_gpib_library();
    char buffer[8] = {};
    char status_byte = 0;
    struct Case {
        const char* call;
        int result;
        int expected;
    };
    const Case cases[] = {
        {.call = "ibdev", .result = bus.ibdev(0, 5, 0, 13, 1, 0), .expected = -1},
        {.call = "ibonl", .result = bus.ibonl(1, 0), .expected = gpib::kIbstaErr},
        {.call = "ibpad", .result = bus.ibpad(1, 5), .expected = gpib::kIbstaErr},
        {.call = "ibtmo", .result = bus.ibtmo(1, 13), .expected = gpib::kIbstaErr},
        {.call = "ibclr", .result = bus.ibclr(1), .expected = gpib::kIbstaErr},
        {.call = "ibeos", .result = bus.ibeos(1, 0x40A), .expected = gpib::kIbstaErr},
        {.call = "ibwrt", .result = bus.ibwrt(1, "*IDN?\n", 6), .expected = gpib::kIbstaErr},
        {.call = "ibrd", .result = bus.ibrd(1, buffer, sizeof buffer), .expected = gpib::kIbstaErr},
        {.call = "ibloc", .result = bus.ibloc(1), .expected = gpib::kIbstaErr},
        {.call = "ibwait", .result = bus.ibwait(1, 0x4800), .expected = gpib::kIbstaErr},
        {.call = "ibrsp", .result = bus.ibrsp(1, &status_byte), .expected = gpib::kIbstaErr},
        {.call = "iberr", .result = bus.iberr(), .expected = gpib::kEdvr},
        {.call = "ibcntl", .result = static_cast<int>(bus.ibcntl()), .expected = 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.call;
}

TEST_F(MissingGpibLibrary, TheReasonNamesTheFileUntilThePathChanges) {
    EXPECT_STREQ(gpib::gpib_library_failure(), "") << "nothing tried yet";
    EXPECT_EQ(gpib::loaded_gpib_library().ibdev(0, 5, 0, 13, 1, 0), -1);
    EXPECT_THAT(gpib::gpib_library_failure(), HasSubstr("libtovrin-no-such-gpib.so"));
    // iberr and ibcntl report on the failed call and leave its reason alone.
    gpib::loaded_gpib_library().iberr();
    EXPECT_THAT(gpib::gpib_library_failure(), HasSubstr("libtovrin-no-such-gpib.so"));
    ASSERT_EQ(tovrin_platform_gpib_library("/nonexistent/other.so"), 0);
    EXPECT_STREQ(gpib::gpib_library_failure(), "");
}

// The bounded text a backend writes its reason with.
TEST(LoadFailureText, AppendsUntilTheBufferIsFullAndAlwaysEndsInNul) {
    struct Case {
        std::size_t size;
        const char* before;
        const char* text;
        const char* after;
    };
    const Case cases[] = {
        {.size = 16, .before = "", .text = "ni4882.dll", .after = "ni4882.dll"},
        {.size = 16, .before = "a.dll", .text = ": error ", .after = "a.dll: error "},
        {.size = 8, .before = "a.dll", .text = ": error ", .after = "a.dll: "},
        {.size = 6, .before = "a.dll", .text = ": error ", .after = "a.dll"},
        {.size = 1, .before = "", .text = "a.dll", .after = ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char buffer[32];
        std::memset(buffer, '#', sizeof buffer);
        std::memcpy(buffer, c.before, std::strlen(c.before) + 1);
        gpib::append_load_failure(buffer, c.size, c.text);
        EXPECT_STREQ(buffer, c.after);
        EXPECT_EQ(buffer[c.size], '#') << "wrote past the buffer";
    }
    char number[10] = "error ";
    gpib::append_load_failure(number, sizeof number, 126UL);
    EXPECT_STREQ(number, "error 126");
    gpib::append_load_failure(number, sizeof number, 5UL);
    EXPECT_STREQ(number, "error 126") << "no room left";
}

}  // namespace
}  // namespace tovrin::testing
