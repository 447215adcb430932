// The causes a failure's detail names: an open's errno in the C library's
// words, for the errnos an open of a device or a board meets.
#include "core/failure_detail.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace tovrin::testing {
namespace {

std::string detail_of(int error) {
    core::begin_failure_detail();
    core::note_cause_errno("open", "/dev/ttyUSB0", error);
    core::keep_failure_detail("tovrin_init_serial", 0, TOVRIN_COM_ERR_OPEN);
    char text[tovrin_MAX_CMD] = {};
    core::copy_failure_detail(text);
    return text;
}

TEST(FailureDetail, AnOpensErrnoIsNamedInTheCLibrarysWords) {
    struct Case {
        int error;
        const char* text;
    };
    const Case cases[] = {
        {ENOENT, "No such file or directory (errno 2)"},
        {EACCES, "Permission denied (errno 13)"},
        {EBUSY, "Device or resource busy (errno 16)"},
        {EMFILE, "Too many open files (errno 24)"},
        {ENFILE, "Too many open files in system (errno 23)"},
        {9999, "system error (errno 9999)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(detail_of(c.error),
                  std::string("tovrin_init_serial(instrument 0, GPIB): TOVRIN_COM_ERR_OPEN: open "
                              "/dev/ttyUSB0: ") +
                      c.text);
    }
    core::reset_failure_detail();
}

}  // namespace
}  // namespace tovrin::testing
