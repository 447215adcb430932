// The POSIX NI-488.2 backend through the loaded library: which files it
// refuses and why, that a refused file is closed again, and that each call
// of a usable one reaches the library's function of that name. The stand-in
// libraries are built from stub_gpib_library.c.
#if !defined(_WIN32)
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "gpib/gpib_library.h"
#include "instrument/process_reset.h"
#include "tovrin.h"

namespace tovrin::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr const char* kWholeStub = TOVRIN_STUB_GPIB_LIBRARY;
constexpr const char* kPartialStub = TOVRIN_STUB_GPIB_LIBRARY_PARTIAL;

int open_status() {
    char identity[tovrin_MAX_CMD] = {};
    int instrumentID = 0;
    return tovrin_init_gpib(5, 13, TOVRIN_RESET_OFF, identity, &instrumentID);
}

bool still_loaded(const char* path) {
    void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) dlclose(handle);
    return handle != nullptr;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

struct TemporaryFolder {
    TemporaryFolder() {
        char name[] = "/tmp/tovrin-gpib-XXXXXX";
        if (mkdtemp(name) != nullptr) path = name;
    }
    ~TemporaryFolder() {
        if (!path.empty()) std::filesystem::remove_all(path);
    }
    std::string path;
};

class PosixGpibLibrary : public ::testing::Test {
protected:
    void SetUp() override { instrument::reset_process_state(); }
    void TearDown() override { instrument::reset_process_state(); }
};

std::string detail() {
    char text[tovrin_MAX_CMD] = {};
    tovrin_error_detail(text);
    return text;
}

// linux-gpib loads on a machine whose board is not set up, and its ibdev
// fails: the detail names ibdev, its error by name and the system's cause,
// not the loader (which found the library).
TEST_F(PosixGpibLibrary, ALoadedLibraryWhoseBoardIsNotSetUpNamesIbdevAndItsCause) {
    struct Case {
        const char* library;
        const char* cause;
    };
    const Case cases[] = {
        {TOVRIN_BOARDLESS_GPIB_LIBRARY,
         "ibdev(board 0, address 5): EDVR: No such file or directory (errno 2)"},
        {TOVRIN_UNCONFIGURED_GPIB_LIBRARY,
         "ibdev(board 0, address 5): EDVR: the library gave no cause (no configuration file?)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        ASSERT_EQ(tovrin_platform_gpib_library(c.library), 0);
        EXPECT_EQ(open_status(), TOVRIN_ERR_OPEN);
        EXPECT_EQ(detail(),
                  std::string("tovrin_init_gpib(instrument 0, GPIB): TOVRIN_ERR_OPEN: ") + c.cause);
    }
}

TEST_F(PosixGpibLibrary, AFileItCannotUseIsRefusedWithItsReason) {
    struct Case {
        const char* path;
        const char* reason;  // after "<path>: "
    };
    const Case cases[] = {
        // dlerror's own words; the file is named once.
        {.path = "/nonexistent/libtovrin-no-such-gpib.so", .reason = "No such file or directory"},
        // Loads fine but is no NI-488.2 library.
        {.path = "libc.so.6", .reason = "no NI-488.2 function ibdev"},
        {.path = "libm.so.6", .reason = "no NI-488.2 function ibdev"},
        // Everything but the last function.
        {.path = kPartialStub, .reason = "no NI-488.2 function ThreadIbcntl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_EQ(tovrin_platform_gpib_library(c.path), 0);
        EXPECT_EQ(open_status(), TOVRIN_ERR_OPEN);
        std::string failure = gpib::gpib_library_failure();
        EXPECT_THAT(failure, StartsWith(std::string(c.path) + ": "));
        EXPECT_THAT(failure, HasSubstr(c.reason));
        EXPECT_EQ(occurrences(failure, c.path), 1U) << failure;
    }
    EXPECT_FALSE(still_loaded(kPartialStub)) << "a refused library is closed again";
}

TEST_F(PosixGpibLibrary, WithoutLinuxGpibTheDefaultIsNamedAsMissing) {
    void* installed = dlopen("libgpib.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (installed != nullptr) {
        dlclose(installed);
        GTEST_SKIP() << "linux-gpib is installed here";
    }
    EXPECT_EQ(open_status(), TOVRIN_ERR_OPEN);
    EXPECT_THAT(gpib::gpib_library_failure(), StartsWith("libgpib.so.0: "));
    EXPECT_THAT(gpib::gpib_library_failure(), HasSubstr("No such file or directory"));
}

// Every call tries again until a load succeeds: a library installed while
// the program runs is used by the next call, and the old reason forgotten.
TEST_F(PosixGpibLibrary, EachCallReachesTheLibrarysFunctionAndItsResultComesBack) {
    TemporaryFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string path = folder.path + "/libgpib-later.so";
    ASSERT_EQ(tovrin_platform_gpib_library(path.c_str()), 0);
    gpib::GpibBus& bus = gpib::loaded_gpib_library();
    ASSERT_EQ(bus.ibdev(0, 5, 0, 13, 1, 0x40A), -1);
    EXPECT_THAT(gpib::gpib_library_failure(), StartsWith(path));
    std::filesystem::copy_file(kWholeStub, path);

    ASSERT_EQ(bus.ibdev(0, 5, 0, 13, 1, 0x40A), 7);
    EXPECT_STREQ(gpib::gpib_library_failure(), "");
    void* stub = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(stub, nullptr);
    auto last_call = reinterpret_cast<const char* (*)()>(dlsym(stub, "stub_gpib_last_call"));
    ASSERT_NE(last_call, nullptr);
    EXPECT_STREQ(last_call(), "ibdev 0 5 0 13 1 0x40a");

    char buffer[4] = {};
    char status_byte = 0;
    struct Case {
        const char* record;  // what the library's function saw
        long result;
        std::function<long()> call;
    };
    const Case cases[] = {
        {.record = "ibonl 7 1", .result = 0x101, .call = [&] { return bus.ibonl(7, 1); }},
        {.record = "ibpad 7 5", .result = 0x102, .call = [&] { return bus.ibpad(7, 5); }},
        {.record = "ibtmo 7 12", .result = 0x103, .call = [&] { return bus.ibtmo(7, 12); }},
        {.record = "ibclr 7", .result = 0x104, .call = [&] { return bus.ibclr(7); }},
        {.record = "ibeos 7 0x40a", .result = 0x105, .call = [&] { return bus.ibeos(7, 0x40A); }},
        {.record = "ibwrt 7 *CLS 4",
         .result = 0x106,
         .call = [&] { return bus.ibwrt(7, "*CLS", 4); }},
        {.record = "ibrd 7 4",
         .result = 0x2107,
         .call = [&] { return bus.ibrd(7, buffer, sizeof buffer); }},
        {.record = "ibloc 7", .result = 0x108, .call = [&] { return bus.ibloc(7); }},
        {.record = "ibwait 7 0x4800",
         .result = 0x4109,
         .call = [&] { return bus.ibwait(7, 0x4800); }},
        {.record = "ibrsp 7", .result = 0x10a, .call = [&] { return bus.ibrsp(7, &status_byte); }},
        {.record = "ThreadIberr", .result = 14, .call = [&] { return bus.iberr(); }},
        {.record = "ThreadIbcntl", .result = 1234, .call = [&] { return bus.ibcntl(); }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), c.result) << c.record;
        EXPECT_STREQ(last_call(), c.record);
    }
    EXPECT_EQ(buffer[0], 'R');
    EXPECT_EQ(status_byte, 0x40);
    dlclose(stub);
}

}  // namespace
}  // namespace tovrin::testing
#endif
