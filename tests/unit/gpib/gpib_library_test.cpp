#include "gpib/gpib_library.h"

#include <string>

#include "support/driver_fixture.h"
#include "support/gpib_open_helpers.h"

namespace tovrin::testing {
namespace {

using core::state;

class GpibLibrarySetting : public FakeBusTest {};

TEST_F(GpibLibrarySetting, PathLengthIsBounded) {
    std::string longest(comm::kMaxLibraryPath, 'x');
    EXPECT_EQ(tovrin_platform_gpib_library(longest.c_str()), 0);
    std::string too_long(comm::kMaxLibraryPath + 1, 'x');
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
    EXPECT_EQ(state.table.gpib[1].deviceDescriptor, 0);
}

class MissingGpibLibrary : public ::testing::Test {
protected:
    void SetUp() override { comm::reset_process_state(); }
    void TearDown() override { comm::reset_process_state(); }
};

TEST_F(MissingGpibLibrary, AnOpenReportsNoDescriptor) {
    ASSERT_EQ(tovrin_platform_gpib_library("/nonexistent/libtovrin-no-such-gpib.so"), 0);
    char identity[tovrin_MAX_CMD] = {};
    int instrumentID = 0;
    EXPECT_EQ(tovrin_init_gpib(5, 13, 0, identity, &instrumentID), TOVRIN_ERR_OPEN);
    EXPECT_FALSE(state.table.gpib[1].inUse);
}

TEST_F(MissingGpibLibrary, ALibraryWithoutTheNi4882FunctionsIsNotUsed) {
    // libc loads fine but has no ibdev.
    ASSERT_EQ(tovrin_platform_gpib_library("libc.so.6"), 0);
    char identity[tovrin_MAX_CMD] = {};
    int instrumentID = 0;
    EXPECT_EQ(tovrin_init_gpib(5, 13, 0, identity, &instrumentID), TOVRIN_ERR_OPEN);
}

}  // namespace
}  // namespace tovrin::testing
