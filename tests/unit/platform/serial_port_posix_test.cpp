// The real POSIX backend over a pseudo-terminal: the test plays the
// instrument on the master side, the port layer opens the slave by its path.
#if !defined(_WIN32)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "instrument/process_reset.h"
#include "serial/serial_port.h"
#include "tovrin.h"

namespace tovrin::testing {
namespace {

using namespace tovrin::serial;
using std::chrono::steady_clock;

// Tests that expect data wait generously; tests that expect a time-out use
// a short one.
constexpr double kAnswerTimeout = 5.0;
constexpr double kShortTimeout = 0.2;

class PosixSerialPort : public ::testing::Test {
protected:
    void SetUp() override {
        instrument::reset_process_state();
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        slave_path_ = ptsname(master_);
        // A second descriptor on the slave, only to see how much input is
        // waiting there; it never reads.
        observer_ = ::open(slave_path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(observer_, 0);
        ASSERT_EQ(tovrin_platform_serial_device(1, slave_path_.c_str()), 0);
        ASSERT_EQ(OpenComConfig(1, "", 9600, 0, 8, 1, 512, 512), 0);
        ASSERT_EQ(SetComTime(1, kAnswerTimeout), 0);
    }
    void TearDown() override {
        instrument::reset_process_state();
        if (observer_ >= 0) ::close(observer_);
        if (master_ >= 0) ::close(master_);
    }

    void instrument_sends(const std::string& bytes) {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Waits (generously) until count bytes are waiting on the slave side.
    void wait_until_arrived(int count) {
        auto give_up = steady_clock::now() + std::chrono::seconds(5);
        int waiting = 0;
        while (steady_clock::now() < give_up) {
            ASSERT_EQ(ioctl(observer_, FIONREAD, &waiting), 0);
            if (waiting >= count) return;
            poll(nullptr, 0, 5);
        }
        FAIL() << "only " << waiting << " of " << count << " bytes arrived";
    }

    // What the instrument receives: count bytes, waiting generously.
    std::string instrument_receives(std::size_t count) {
        std::string received;
        auto give_up = steady_clock::now() + std::chrono::seconds(5);
        while (received.size() < count && steady_clock::now() < give_up) {
            pollfd entry{.fd = master_, .events = POLLIN, .revents = 0};
            if (poll(&entry, 1, 100) <= 0) continue;
            char chunk[64];
            ssize_t got = ::read(master_, chunk, sizeof chunk);
            if (got > 0) received.append(chunk, static_cast<std::size_t>(got));
        }
        return received;
    }

    int master_ = -1;
    int observer_ = -1;
    std::string slave_path_;
    char buffer[160] = {};
};

TEST_F(PosixSerialPort, BytesPassUnchangedBothWays) {
    // Line ends, ETX, XON/XOFF, DEL, NUL and bytes with bit 7 are data.
    const std::string bytes("\x0D\x0A\x03\x11\x13\x7F\x00\xFF\xDF\x04", 10);
    instrument_sends(bytes);
    std::string read;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        int byte = ComRdByte(1);
        ASSERT_GE(byte, 0) << "byte " << i << ": " << GetRs232Err();
        read += static_cast<char>(byte);
    }
    EXPECT_EQ(read, bytes);

    ASSERT_EQ(ComWrt(1, bytes.data(), static_cast<int>(bytes.size())), 10);
    EXPECT_EQ(instrument_receives(bytes.size()), bytes);
}

TEST_F(PosixSerialPort, TerminatedReadStopsAtEtxOrAtTheCount) {
    instrument_sends("ABC\003DEFGHIJ");
    EXPECT_EQ(ComRdTerm(1, buffer, 149, ETX), 3);
    EXPECT_EQ(GetRs232Err(), 0);
    EXPECT_EQ(std::string(buffer, 3), "ABC");
    EXPECT_EQ(ComRdTerm(1, buffer, 4, ETX), 4);
    EXPECT_EQ(GetRs232Err(), 0);
    EXPECT_EQ(std::string(buffer, 4), "DEFG");
}

TEST_F(PosixSerialPort, TerminatedReadEndsAtTheTimeOut) {
    ASSERT_EQ(SetComTime(1, kShortTimeout), 0);
    instrument_sends("AB");
    auto start = steady_clock::now();
    EXPECT_EQ(ComRdTerm(1, buffer, 149, ETX), 2);
    EXPECT_EQ(GetRs232Err(), TOVRIN_COM_ERR_TIMEOUT);
    EXPECT_EQ(std::string(buffer, 2), "AB");
    // It waited for the terminator rather than giving up at once.
    EXPECT_GE(steady_clock::now() - start, std::chrono::milliseconds(150));

    EXPECT_EQ(ComRdByte(1), TOVRIN_COM_ERR_TIMEOUT);
}

TEST_F(PosixSerialPort, ZeroTimeOutTakesWhatHasArrived) {
    ASSERT_EQ(SetComTime(1, 0.0), 0);
    EXPECT_EQ(ComRdByte(1), TOVRIN_COM_ERR_TIMEOUT);

    instrument_sends("XYZ\x03");
    wait_until_arrived(4);
    EXPECT_EQ(ComRdTerm(1, buffer, 149, ETX), 3);
    EXPECT_EQ(GetRs232Err(), 0);
    EXPECT_EQ(std::string(buffer, 3), "XYZ");

    instrument_sends("PQ");
    wait_until_arrived(2);
    EXPECT_EQ(ComRdTerm(1, buffer, 149, ETX), 2);
    EXPECT_EQ(GetRs232Err(), TOVRIN_COM_ERR_TIMEOUT);
}

TEST_F(PosixSerialPort, FlushDropsPendingInput) {
    instrument_sends("A\003QUEUED");
    ASSERT_EQ(ComRdTerm(1, buffer, 149, ETX), 1);  // the rest is in our queue...
    instrument_sends("WAITING");
    wait_until_arrived(7);  // ...and more in the device's
    EXPECT_EQ(FlushInQ(1), 0);

    instrument_sends("NEW\x03");
    EXPECT_EQ(ComRdTerm(1, buffer, 149, ETX), 3);
    EXPECT_EQ(std::string(buffer, 3), "NEW");
}

TEST_F(PosixSerialPort, RatesBetweenTheStandardOnesAndReconfiguringAreAccepted) {
    EXPECT_EQ(OpenComConfig(1, "", 14400, 0, 8, 1, 512, 512), 0);
    EXPECT_EQ(CloseCom(1), 0);
    EXPECT_EQ(OpenComConfig(1, "", 1201, 0, 8, 1, 512, 512), 0);
    instrument_sends("OK\x03");
    EXPECT_EQ(ComRdTerm(1, buffer, 149, ETX), 2);
}

TEST_F(PosixSerialPort, DevicesThatCannotServeAreRefused) {
    ASSERT_EQ(tovrin_platform_serial_device(2, "/nonexistent/tty"), 0);
    EXPECT_EQ(OpenComConfig(2, "", 9600, 0, 8, 1, 512, 512), TOVRIN_COM_ERR_OPEN);
    ASSERT_EQ(tovrin_platform_serial_device(2, "/dev/null"), 0);  // not a tty
    EXPECT_EQ(OpenComConfig(2, "", 9600, 0, 8, 1, 512, 512), TOVRIN_COM_ERR_CONFIG);
    EXPECT_FALSE(com_port_open(2));
}

TEST_F(PosixSerialPort, HungUpLineFailsTheReadInsteadOfWaiting) {
    ::close(observer_);
    observer_ = -1;
    ::close(master_);
    master_ = -1;
    // A read error, not the time-out of a line that merely stays quiet.
    EXPECT_EQ(ComRdByte(1), TOVRIN_COM_ERR_READ);
}

}  // namespace
}  // namespace tovrin::testing

#endif  // !_WIN32
