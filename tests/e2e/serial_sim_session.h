// A fixture for end-to-end tests over RS-232: the simulated meter's serial
// front on a real pty, the real driver on its POSIX port backend with COM1
// mapped to the pty's slave side. Every test starts its own line and closes
// what it opened.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serial/pty_server.h"
#include "tovrin.h"

namespace tovrin::e2e {

using sim::MeterAddress;

inline constexpr const char* kSerialIdentity = "TOVRIN,SIMULATED METER,0,1.0";
// Exchanges that must succeed wait generously (a loaded machine under
// sanitizers); those that must time out wait briefly.
inline constexpr double kAnswerTimeout = 3.0;
inline constexpr double kShortTimeout = 0.2;
inline constexpr int kBaudRate = 9600;
inline constexpr int kComPort = 1;

class SerialSimSession : public ::testing::Test {
protected:
    void TearDown() override {
        close_all();
        server_.stop();
        tovrin_platform_serial_device(kComPort, nullptr);
    }

    // Starts a line with these meters and maps COM1 to it.
    void start_line(std::vector<MeterAddress> meters, bool block_check = false) {
        sim::PtyServerOptions options;
        options.meters = std::move(meters);
        options.block_check = block_check;
        start_line(options);
    }
    void start_line(const sim::PtyServerOptions& options) {
        std::string error;
        ASSERT_TRUE(server_.start(options, error)) << error;
        ASSERT_EQ(tovrin_platform_serial_device(kComPort, server_.device_path().c_str()), 0);
    }

    // tovrin_init_serial on COM1; the instrumentID, or 0 with the status in
    // status. identity gets the identification on success.
    int try_open(const MeterAddress& meter, int block_check, int& status,
                 double timeout = kAnswerTimeout, int reset = TOVRIN_RESET_OFF,
                 std::string* identity = nullptr) {
        char text[tovrin_MAX_CMD] = {};
        int instrumentID = 0;
        status = tovrin_init_serial(kComPort, kBaudRate, timeout, block_check, meter.group,
                                    meter.user, text, reset, &instrumentID);
        if (status != 0) return 0;
        opened_.push_back(instrumentID);
        if (identity != nullptr) *identity = text;
        return instrumentID;
    }

    // Opens the meter; expects success and the simulated identity.
    int open_serial(const MeterAddress& meter, int block_check, int reset = TOVRIN_RESET_OFF) {
        int status = -1;
        std::string identity;
        int id = try_open(meter, block_check, status, kAnswerTimeout, reset, &identity);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(identity, kSerialIdentity);
        return id;
    }

    std::vector<std::string> received(const MeterAddress& meter) { return server_.received(meter); }

    std::string query(int instrumentID, const char* text, int expected_status = 0) {
        char answer[tovrin_MAX_CMD] = {};
        EXPECT_EQ(tovrin_receive_scpi(instrumentID, text, answer), expected_status) << text;
        return answer;
    }

    void close_all() {
        if (opened_.empty()) return;
        int ignored = 0;
        // Fails its checks, but makes RS-232 the bus that tovrin_close closes.
        tovrin_init_serial(0, kBaudRate, 1.0, 0, 0, 0, nullptr, 0, &ignored);
        for (int id : opened_) {
            while (tovrin_close(id) == 0) {
            }
        }
        opened_.clear();
    }

    sim::PtyServer server_;
    std::vector<int> opened_;
};

}  // namespace tovrin::e2e
