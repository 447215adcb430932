// A fixture for end-to-end tests: the real driver loads the simulated
// meter's GPIB front by absolute path; every test starts from a powered-on
// meter and closes what it opened.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tovrin.h"
#include "tovrin_sim.h"

namespace tovrin::e2e {

inline constexpr const char* kSimulatedIdentity = "TOVRIN,SIMULATED METER,0,1.0";
inline constexpr int kT100ms = 9;
inline constexpr int kT3s = 12;
inline constexpr int kT10s = 13;

class SimSession : public ::testing::Test {
protected:
    void SetUp() override {
        tovrin_sim_reset();
        ASSERT_EQ(tovrin_platform_gpib_library(TOVRIN_SIM_GPIB_LIBRARY), 0);
    }

    void TearDown() override {
        if (!gpib_opened_.empty()) {
            int ignored = 0;
            tovrin_init_gpib(31, kT10s, 0, nullptr, &ignored);  // -1, but GPIB becomes the bus
            for (int id : gpib_opened_) {
                while (tovrin_close(id) == 0) {
                }
            }
        }
        tovrin_platform_gpib_library(nullptr);
    }

    // Opens the meter at address; asserts success and returns the instrumentID.
    int open_gpib(int address, int reset = TOVRIN_RESET_OFF, int timeout = kT3s) {
        char identity[tovrin_MAX_CMD] = {};
        int instrumentID = 0;
        int status = tovrin_init_gpib(address, timeout, reset, identity, &instrumentID);
        EXPECT_EQ(status, 0);
        EXPECT_STREQ(identity, kSimulatedIdentity);
        if (status == 0) gpib_opened_.push_back(instrumentID);
        return instrumentID;
    }

    // The program messages the meter at address received, in order, each
    // with its line feed.
    static std::vector<std::string> received(int address) {
        std::vector<std::string> messages;
        int count = tovrin_sim_message_count(address);
        for (int index = 0; index < count; ++index) {
            char text[512];
            int length = tovrin_sim_message(address, index, text, sizeof text);
            if (length >= 0) messages.emplace_back(text, static_cast<std::size_t>(length));
        }
        return messages;
    }

    std::string query(int instrumentID, const char* text, int expected_status = 0) {
        char answer[tovrin_MAX_CMD] = {};
        EXPECT_EQ(tovrin_receive_scpi(instrumentID, text, answer), expected_status) << text;
        return answer;
    }

    std::vector<int> gpib_opened_;
};

}  // namespace tovrin::e2e
