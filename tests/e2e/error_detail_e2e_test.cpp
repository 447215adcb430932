// tovrin_error_detail through the real loader and a real open: each open
// failure names its own cause, a time-out says which wait it was, the detail
// outlives later successes and belongs to the thread that failed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "e2e/sim_session.h"
#include "tovrin.h"

namespace tovrin::e2e {
namespace {

std::string detail() {
    char text[tovrin_MAX_CMD] = {'?'};
    EXPECT_EQ(tovrin_error_detail(text), 0);
    return text;
}

int open_gpib_at(int address) {
    int id = 0;
    char identity[tovrin_MAX_CMD] = {};
    return tovrin_init_gpib(address, kT100ms, 0, identity, &id);
}

int open_com1() {
    int id = 0;
    char identity[tovrin_MAX_CMD] = {};
    return tovrin_init_serial(1, 9600, 0.2, 0, 1, 2, identity, 0, &id);
}

using ErrorDetail = SimSession;

TEST_F(ErrorDetail, EachOpenFailureNamesItsOwnCause) {
    struct Case {
        const char* library;      // GPIB library, or nullptr for the serial case
        const char* serial_path;  // COM1's device
        int status;
        const char* expected[3];
    };
    const Case cases[] = {
        {.library = "/nonexistent/libgpib-missing.so",
         .serial_path = nullptr,
         .status = TOVRIN_ERR_OPEN,
         .expected = {"tovrin_init_gpib(instrument 0, GPIB): TOVRIN_ERR_OPEN: ",
                      "/nonexistent/libgpib-missing.so"}},
        {.library = "libm.so.6",
         .serial_path = nullptr,
         .status = TOVRIN_ERR_OPEN,
         .expected = {"tovrin_init_gpib(instrument 0, GPIB): TOVRIN_ERR_OPEN: ", "ibdev"}},
        {.library = nullptr,
         .serial_path = "/dev/ttyUSB7",
         .status = TOVRIN_COM_ERR_OPEN,
         .expected = {"tovrin_init_serial(instrument 0, RS-232): TOVRIN_COM_ERR_OPEN: ",
                      "open /dev/ttyUSB7: No such file or directory (errno 2)"}},
    };
    for (const Case& c : cases) {
        if (c.library != nullptr) {
            ASSERT_EQ(tovrin_platform_gpib_library(c.library), 0);
            EXPECT_EQ(open_gpib_at(5), c.status) << c.library;
        } else {
            ASSERT_EQ(tovrin_platform_serial_device(1, c.serial_path), 0);
            EXPECT_EQ(open_com1(), c.status) << c.serial_path;
        }
        const std::string text = detail();
        for (const char* part : c.expected) {
            if (part != nullptr) {
                EXPECT_NE(text.find(part), std::string::npos) << text;
            }
        }
    }
    tovrin_platform_serial_device(1, nullptr);
}

// The suite runs as root, who opens any file: a helper program opens a 0600
// file as nobody and prints the detail.
TEST_F(ErrorDetail, PermissionDeniedNamesTheDeviceAsAnUnprivilegedUser) {
    const char* runners[] = {"setpriv --reuid=65534 --regid=65534 --clear-groups",
                             "runuser -u nobody --"};
    std::string runner;
    for (const char* candidate : runners) {
        std::string tool(candidate, std::string(candidate).find(' '));
        if (std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0) {
            runner = candidate;
            break;
        }
    }
    if (runner.empty()) GTEST_SKIP() << "neither setpriv nor runuser is installed";
    const std::string device = "/tmp/tovrin_detail_denied_" + std::to_string(getpid());
    std::ofstream(device).put('x');
    ASSERT_EQ(chmod(device.c_str(), 0600), 0);
    const std::string command = runner + " " + TOVRIN_OPEN_AS_USER_HELPER + " " + device;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[512] = {};
    const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
    const int exit_status = pclose(pipe);
    std::remove(device.c_str());
    if (!got && exit_status != 0) GTEST_SKIP() << "the helper cannot run as nobody: " << command;
    EXPECT_NE(std::string(line).find("tovrin_init_serial(instrument 0, RS-232): "
                                     "TOVRIN_COM_ERR_OPEN: open " + device +
                                     ": Permission denied (errno 13)"),
              std::string::npos)
        << line;
}

TEST_F(ErrorDetail, AQueryTimeOutSaysNoAnswerAndTheDetailOutlivesLaterSuccesses) {
    const int id = open_gpib(5, TOVRIN_RESET_OFF, kT100ms);
    char answer[tovrin_MAX_CMD] = {};
    ASSERT_EQ(tovrin_receive_scpi(id, "SYST:NOSUCH?", answer), TOVRIN_ERR_READ);
    const std::string failed = detail();
    EXPECT_NE(failed.find("tovrin_receive_scpi(instrument " + std::to_string(id) +
                          ", GPIB): TOVRIN_ERR_READ: ibrd EABO: no answer in time; "
                          "the meter may have refused the query: see its error queue"),
              std::string::npos)
        << failed;
    EXPECT_EQ(tovrin_receive_scpi(id, "*IDN?", answer), 0);
    EXPECT_EQ(detail(), failed);
    // A NULL buffer is a failure of its own.
    EXPECT_EQ(tovrin_error_detail(nullptr), -1);
}

TEST_F(ErrorDetail, EachThreadKeepsItsOwnFailureAndANewThreadHasNone) {
    const int id = open_gpib(5, TOVRIN_RESET_OFF, kT100ms);
    std::string seen_by_second;
    std::string seen_by_fresh;
    EXPECT_EQ(tovrin_close(99), -1);
    std::thread second([&] {
        char answer[tovrin_MAX_CMD] = {};
        EXPECT_EQ(tovrin_receive_scpi(id, "SYST:NOSUCH?", answer), TOVRIN_ERR_READ);
        seen_by_second = detail();
    });
    second.join();
    std::thread fresh([&] { seen_by_fresh = detail(); });
    fresh.join();
    EXPECT_EQ(detail().rfind("tovrin_close(instrument 99, GPIB): argument check 1: ", 0),
              0u)
        << detail();
    EXPECT_EQ(seen_by_second.rfind("tovrin_receive_scpi(", 0), 0u) << seen_by_second;
    EXPECT_EQ(seen_by_fresh, "");
}

}  // namespace
}  // namespace tovrin::e2e
