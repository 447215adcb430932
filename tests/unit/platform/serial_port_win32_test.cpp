// The Win32 serial backend on a real COM device: under Wine a pseudo-terminal
// linked into the prefix's dosdevices, whose other side (com_peer.py) echoes
// every byte back. The device path comes as the program's argument.
//
// Tests that expect data wait generously; tests that expect a time-out use a
// short one.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "instrument/process_reset.h"
#include "serial/serial_port.h"
#include "serial/serial_port_backend.h"
#include "tovrin.h"

namespace tovrin::testing {
namespace {

using namespace tovrin::serial;
using Clock = std::chrono::steady_clock;

std::string device_path;  // from the command line

constexpr double kAnswerTimeout = 5.0;
constexpr double kShortTimeout = 0.2;

Deadline after(double seconds) {
    return Clock::now() +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The backend itself, on a port it opened.
class Win32Backend : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(backend().open(device_path.c_str(), 9600, handle_), 0) << device_path;
        open_ = true;
    }
    void TearDown() override {
        if (open_) backend().close(handle_);
    }

    static SerialPortBackend& backend() { return system_serial_backend(); }
    HANDLE port() const { return reinterpret_cast<HANDLE>(handle_); }

    void send(const std::string& bytes) {
        std::size_t written = 0;
        ASSERT_EQ(backend().write(handle_, reinterpret_cast<const unsigned char*>(bytes.data()),
                                  bytes.size(), after(kAnswerTimeout), written),
                  0);
        ASSERT_EQ(written, bytes.size());
    }

    // Waits (generously) until the echo of count bytes is in the input queue.
    void wait_until_waiting(DWORD count) {
        auto give_up = after(kAnswerTimeout);
        COMSTAT status{};
        while (Clock::now() < give_up) {
            DWORD errors = 0;
            ASSERT_TRUE(ClearCommError(port(), &errors, &status));
            if (status.cbInQue >= count) return;
            Sleep(5);
        }
        FAIL() << "only " << status.cbInQue << " of " << count << " bytes came back";
    }

    // Reads until count bytes have come, each read with a generous deadline.
    std::string receive(std::size_t count) {
        std::string received;
        unsigned char buffer[512];
        while (received.size() < count) {
            std::size_t got = 0;
            int code = backend().read(handle_, buffer, sizeof buffer, after(kAnswerTimeout), got);
            if (code != 0) {
                ADD_FAILURE() << "read failed with " << code << " after " << received.size();
                break;
            }
            received.append(reinterpret_cast<char*>(buffer), got);
        }
        return received;
    }

    PortHandle handle_ = 0;
    bool open_ = false;
};

TEST_F(Win32Backend, TheLineIsRaw8N1WithoutFlowControl) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    ASSERT_TRUE(GetCommState(port(), &dcb));
    EXPECT_EQ(dcb.BaudRate, 9600u);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.Parity, NOPARITY);
    EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
    EXPECT_TRUE(dcb.fBinary);
    EXPECT_FALSE(dcb.fOutxCtsFlow);
    EXPECT_FALSE(dcb.fOutxDsrFlow);
    EXPECT_NE(dcb.fRtsControl, static_cast<DWORD>(RTS_CONTROL_HANDSHAKE));
    EXPECT_NE(dcb.fDtrControl, static_cast<DWORD>(DTR_CONTROL_HANDSHAKE));
    EXPECT_FALSE(dcb.fOutX);
    EXPECT_FALSE(dcb.fInX);
    EXPECT_FALSE(dcb.fNull);
}

// The protocol's STX, ETX, XON, XOFF, CR, LF and NUL are data.
TEST_F(Win32Backend, EveryByteValuePassesUnchanged) {
    std::string all;
    for (int value = 0; value < 256; ++value) all.push_back(static_cast<char>(value));
    send(all);
    EXPECT_EQ(receive(all.size()), all);
}

// A rate between the standard ones is accepted too; what the device makes
// of it is the device's (Wine on a pty reports such a rate as 38400).
TEST_F(Win32Backend, AnyRateFrom1200To19200IsSetAsAsked) {
    struct Case {
        int rate;
        bool standard;
    };
    const Case cases[] = {{1200, true}, {1201, false},  {2400, true}, {4800, true},
                          {9600, true}, {14400, false}, {19200, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        ASSERT_EQ(backend().configure(handle_, c.rate), 0);
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        ASSERT_TRUE(GetCommState(port(), &dcb));
        if (c.standard) {
            EXPECT_EQ(dcb.BaudRate, static_cast<DWORD>(c.rate));
        }
        EXPECT_EQ(dcb.ByteSize, 8);  // the rest of the settings stays
        EXPECT_EQ(dcb.Parity, NOPARITY);
    }
}

// What has arrived is returned at once; the read does not wait for more
// until its deadline.
TEST_F(Win32Backend, AReadReturnsWhatHasArrivedWithoutWaitingForMore) {
    send("abc");
    wait_until_waiting(3);
    unsigned char buffer[64];
    std::size_t got = 0;
    auto start = Clock::now();
    ASSERT_EQ(backend().read(handle_, buffer, sizeof buffer, after(kAnswerTimeout), got), 0);
    EXPECT_LT(seconds_since(start), kAnswerTimeout / 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), got), "abc");
}

TEST_F(Win32Backend, AReadWaitsForTheFirstByteThatComesLater) {
    unsigned char buffer[64];
    std::size_t got = 0;
    // Nothing is there yet: the echo arrives while the read waits.
    send("z");
    auto start = Clock::now();
    ASSERT_EQ(backend().read(handle_, buffer, sizeof buffer, after(kAnswerTimeout), got), 0);
    EXPECT_LT(seconds_since(start), kAnswerTimeout / 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), got), "z");
}

TEST_F(Win32Backend, AReadWithNothingThereTimesOutAtTheDeadline) {
    unsigned char buffer[64];
    std::size_t got = 7;
    auto start = Clock::now();
    EXPECT_EQ(backend().read(handle_, buffer, sizeof buffer, after(kShortTimeout), got),
              TOVRIN_COM_ERR_TIMEOUT);
    EXPECT_EQ(got, 0u);
    EXPECT_GE(seconds_since(start), kShortTimeout * 0.9);
}

TEST_F(Win32Backend, ADeadlineAlreadyPastOnlyLooksAtWhatIsThere) {
    unsigned char buffer[64];
    std::size_t got = 0;
    auto start = Clock::now();
    EXPECT_EQ(backend().read(handle_, buffer, sizeof buffer, after(-1.0), got),
              TOVRIN_COM_ERR_TIMEOUT);
    EXPECT_LT(seconds_since(start), kAnswerTimeout / 2);
    // A write with a past deadline still writes what the device takes.
    std::size_t written = 0;
    const unsigned char bytes[] = {'x', 'y'};
    EXPECT_EQ(backend().write(handle_, bytes, sizeof bytes, after(-1.0), written), 0);
    EXPECT_EQ(written, 2u);
    wait_until_waiting(2);
    EXPECT_EQ(backend().read(handle_, buffer, sizeof buffer, after(-1.0), got), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), got), "xy");
}

TEST_F(Win32Backend, FlushDiscardsWhatHasArrived) {
    send("stale");
    wait_until_waiting(5);
    EXPECT_EQ(backend().flush_input(handle_), 0);
    unsigned char buffer[64];
    std::size_t got = 0;
    EXPECT_EQ(backend().read(handle_, buffer, sizeof buffer, after(kShortTimeout), got),
              TOVRIN_COM_ERR_TIMEOUT);
    send("new");
    EXPECT_EQ(receive(3), "new");
}

TEST_F(Win32Backend, SleepWaitsAtLeastAsLongAsAsked) {
    auto start = Clock::now();
    backend().sleep(0.05);
    EXPECT_GE(seconds_since(start), 0.045);
}

TEST(Win32BackendOpen, AMissingDeviceOrAPlainFileIsRefusedAndLeftClosed) {
    PortHandle handle = 0;
    EXPECT_EQ(system_serial_backend().open("\\\\.\\COM199", 9600, handle), TOVRIN_COM_ERR_OPEN);

    char folder[MAX_PATH + 1] = {};
    ASSERT_NE(GetTempPathA(MAX_PATH, folder), 0u);
    std::string file = std::string(folder) + "tovrin-not-a-port.txt";
    HANDLE created = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(created, INVALID_HANDLE_VALUE);
    CloseHandle(created);
    EXPECT_EQ(system_serial_backend().open(file.c_str(), 9600, handle), TOVRIN_COM_ERR_CONFIG);
    // Nothing stayed open: the file can be deleted at once.
    EXPECT_TRUE(DeleteFileA(file.c_str()));
}

TEST(Win32BackendOpen, TheDefaultDevicesAreTheFourComPorts) {
    EXPECT_STREQ(default_serial_device(1), "\\\\.\\COM1");
    EXPECT_STREQ(default_serial_device(4), "\\\\.\\COM4");
    EXPECT_STREQ(default_serial_device(5), "");
}

// The port layer on the same device, mapped to COM 2 by its \\.\COMn name
// (the way to reach ports above COM4).
class PortLayerOnWin32 : public ::testing::Test {
protected:
    void SetUp() override {
        instrument::reset_process_state();
        ASSERT_EQ(tovrin_platform_serial_device(2, device_path.c_str()), 0);
        ASSERT_EQ(OpenComConfig(2, "", 19200, 0, 8, 1, 512, 512), 0);
        ASSERT_EQ(SetComTime(2, kAnswerTimeout), 0);
    }
    void TearDown() override { instrument::reset_process_state(); }
};

TEST_F(PortLayerOnWin32, AFrameGoesOutAndItsEchoIsReadToTheTerminator) {
    const std::string text = std::string(1, STX) + "1A:MEAS?";
    const std::string frame = text + std::string(1, ETX);
    ASSERT_EQ(ComWrt(2, frame.data(), static_cast<int>(frame.size())),
              static_cast<int>(frame.size()));
    char buffer[149] = {};
    EXPECT_EQ(ComRdTerm(2, buffer, 149, ETX), static_cast<int>(text.size()));
    EXPECT_EQ(GetRs232Err(), 0);
    EXPECT_EQ(std::string(buffer, text.size()), text);
}

TEST_F(PortLayerOnWin32, ZeroTimeOutTakesOnlyWhatIsThere) {
    ASSERT_EQ(SetComTime(2, 0.0), 0);
    auto start = Clock::now();
    EXPECT_EQ(ComRdByte(2), TOVRIN_COM_ERR_TIMEOUT);
    EXPECT_LT(seconds_since(start), kAnswerTimeout / 2);
    ASSERT_EQ(ComWrtByte(2, ACK), 1);
    int byte = TOVRIN_COM_ERR_TIMEOUT;
    auto give_up = after(kAnswerTimeout);
    while (byte == TOVRIN_COM_ERR_TIMEOUT && Clock::now() < give_up) byte = ComRdByte(2);
    EXPECT_EQ(byte, ACK);
}

TEST_F(PortLayerOnWin32, AShortTimeOutEndsAReadThatGetsNothing) {
    ASSERT_EQ(SetComTime(2, kShortTimeout), 0);
    auto start = Clock::now();
    EXPECT_EQ(ComRdByte(2), TOVRIN_COM_ERR_TIMEOUT);
    EXPECT_GE(seconds_since(start), kShortTimeout * 0.9);
    EXPECT_EQ(GetRs232Err(), TOVRIN_COM_ERR_TIMEOUT);
}

}  // namespace
}  // namespace tovrin::testing

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s \\\\.\\COMn (a port whose other end echoes)\n", argv[0]);
        return 2;
    }
    tovrin::testing::device_path = argv[1];
    return RUN_ALL_TESTS();
}
