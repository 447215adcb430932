// The Windows NI-488.2 loader against fakes of both library generations,
// through tovrin.dll as callers load it: which functions it resolves, which
// fallbacks it takes, and the exact calls and values that reach the library.
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "fake_gpib_library.h"
#include "program_folder.h"
#include "tovrin.h"

namespace tovrin::testing {
namespace {

using Calls = std::vector<std::string>;

constexpr int kAddress = 5;
constexpr int kTimeoutT3s = 12;  // differs from the T10s a new descriptor starts with

Calls split_lines(const char* text) {
    Calls lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// The record of the fake the driver has loaded from path.
Calls calls_of(const std::string& path) {
    HMODULE module = GetModuleHandleA(path.c_str());
    if (module == nullptr) return {"(not loaded)"};
    auto calls = reinterpret_cast<FakeGpibCalls>(
        reinterpret_cast<void*>(GetProcAddress(module, kFakeGpibCalls)));
    return split_lines(calls());
}

void fail_next_wait(const std::string& path, int iberr) {
    HMODULE module = GetModuleHandleA(path.c_str());
    ASSERT_NE(module, nullptr);
    auto fail = reinterpret_cast<FakeGpibFailNextWait>(
        reinterpret_cast<void*>(GetProcAddress(module, kFakeGpibFailNextWait)));
    fail(iberr);
}

Calls tail(const Calls& calls, std::size_t count) {
    return Calls(calls.end() - static_cast<std::ptrdiff_t>(std::min(count, calls.size())),
                 calls.end());
}

class LoaderTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (int id = 1; id <= tovrin_MAX_INSTR; ++id) tovrin_close(id);
        tovrin_platform_gpib_library(nullptr);  // unloads, so each test loads afresh
    }

    int open(int reset) {
        char identity[tovrin_MAX_CMD] = {};
        int instrumentID = 0;
        int status = tovrin_init_gpib(kAddress, kTimeoutT3s, reset, identity, &instrumentID);
        identity_ = identity;
        return status == 0 ? instrumentID : -1000 - status;
    }

    std::string identity_;
};

struct Generation {
    const char* name;
    const char* dll;
    // What one open with reset, a go-to-local and a close send.
    Calls session;
};

void PrintTo(const Generation& generation, std::ostream* out) {
    *out << generation.name;
}

// The calls that both generations share around the settings that differ.
Calls session_calls(const Calls& address, const Calls& timeout, const Calls& end_of_string) {
    Calls calls{"ibdev 0 0 0 13 1 0"};
    calls.insert(calls.end(), address.begin(), address.end());
    calls.insert(calls.end(), timeout.begin(), timeout.end());
    for (const char* call : {"ibclr 1", "ibwrt 1 5 *RST\\n", "ibwrt 1 5 *CLS\\n",
                             "ibwrt 1 6 *IDN?\\n", "ibrd 1 150"}) {
        calls.push_back(call);
    }
    calls.insert(calls.end(), end_of_string.begin(), end_of_string.end());
    for (const char* call : {"ibwrt 1 19 STAT:OPER:ENAB 512\\n", "ibwrt 1 7 *ESE 8\\n",
                             "ibwrt 1 9 *SRE 160\\n", "ibloc 1", "ibonl 1 0"}) {
        calls.push_back(call);
    }
    return calls;
}

const Generation kGenerations[] = {
    // ibpad, ibtmo and ibeos only as ibconfig: the end-of-string mode 0x40A
    // is the character LF, end reads on it, no EOI with it, 7-bit compare.
    {.name = "Ni4882",
     .dll = "fake_ni4882.dll",
     .session = session_calls(
         {"ibconfig 1 0x1 5"}, {"ibconfig 1 0x3 12"},
         {"ibconfig 1 0xf 10", "ibconfig 1 0xc 1", "ibconfig 1 0xd 0", "ibconfig 1 0xe 0"})},
    // The functions themselves where the library has them, ibconfig unused.
    {.name = "Gpib32",
     .dll = "fake_gpib32.dll",
     .session = session_calls({"ibpad 1 5"}, {"ibtmo 1 12"}, {"ibeos 1 0x40a"})},
};

class EachGeneration : public LoaderTest, public ::testing::WithParamInterface<Generation> {
protected:
    void SetUp() override {
        path_ = beside_program(GetParam().dll);
        ASSERT_EQ(GetFileAttributesA(path_.c_str()) != INVALID_FILE_ATTRIBUTES, true) << path_;
        ASSERT_EQ(tovrin_platform_gpib_library(path_.c_str()), 0);
    }
    std::string path_;
};

TEST_P(EachGeneration, OpenLocalAndCloseReachTheLibraryWithTheirValues) {
    ASSERT_EQ(open(TOVRIN_RESET_ON), 1);
    // The closing CR LF is cut by the count ThreadIbcnt(l) reported.
    EXPECT_EQ(identity_, "TOVRIN,SIMULATED METER,0,1.0");
    EXPECT_EQ(tovrin_local_gpib(1), 0);
    EXPECT_EQ(tovrin_close(1), 0);
    EXPECT_EQ(calls_of(path_), GetParam().session);
}

TEST_P(EachGeneration, TheMeasurementWaitPollsAndReadsIberr) {
    ASSERT_EQ(open(TOVRIN_RESET_OFF), 1);
    double value = 0.0;
    char unit[tovrin_MAX_CMD] = {};
    // ibwait on TIMO|RQS (0x4800), then a status byte that shows nothing: a
    // time-out, after which the meter says it does not measure.
    EXPECT_EQ(tovrin_meas_read(1, &value, unit), TOVRIN_ERR_NOT_MEASURING);
    EXPECT_EQ(tail(calls_of(path_), 4),
              (Calls{"ibwait 1 18432", "ibrsp 1", "ibwrt 1 17 :STAT:OPER:COND?\\n", "ibrd 1 150"}));
    // A failed ibwait ends the call with the library's iberr (EBUS here).
    fail_next_wait(path_, 14);
    EXPECT_EQ(tovrin_meas_read(1, &value, unit), 14);
    EXPECT_EQ(tail(calls_of(path_), 1), Calls{"ibwait 1 18432"});
}

std::string generation_name(const ::testing::TestParamInfo<Generation>& param_info) {
    return param_info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Windows, EachGeneration, ::testing::ValuesIn(kGenerations),
                         generation_name);

std::string system_library(const char* name) {
    char folder[MAX_PATH + 1] = {};
    UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    return std::string(folder, length) + "\\" + name;
}

// Every call fails as on a machine without a GPIB library: the open finds no
// descriptor.
TEST_F(LoaderTest, ALibraryItCannotUseIsNotUsed) {
    const std::string cases[] = {
        beside_program("fake_incomplete.dll"),  // ibpad, ibtmo, ibeos with no ibconfig
        system_library("kernel32.dll"),         // no NI-488.2 functions at all
        beside_program("no-such-gpib-library.dll"),
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        ASSERT_EQ(tovrin_platform_gpib_library(path.c_str()), 0);
        EXPECT_EQ(open(TOVRIN_RESET_OFF), -1000 - TOVRIN_ERR_OPEN);
    }
    // Refused libraries are unloaded again.
    EXPECT_EQ(GetModuleHandleA(cases[0].c_str()), nullptr);
}

}  // namespace
}  // namespace tovrin::testing
