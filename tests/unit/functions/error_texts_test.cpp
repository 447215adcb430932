// tovrin_error_message as a caller uses it: before any open, into a
// 150-byte buffer it never runs past, and refusing a NULL buffer.
#include <cstring>
#include <vector>

#include "support/driver_fixture.h"
#include "tovrin_status_texts.h"

namespace tovrin::testing {
namespace {

using core::state;

class ErrorMessage : public FakeBusTest {};

// Every value the generated tables name, each range whole, the SCPI classes.
std::vector<int> documented_values() {
    std::vector<int> values;
    for (const api::StatusText& entry : api::kStatusTexts) values.push_back(entry.value);
    for (const api::StatusRange& range : api::kStatusRanges) {
        for (int value = range.first; value <= range.last; ++value) values.push_back(value);
    }
    for (const api::ScpiError& entry : api::kScpiErrors) values.push_back(entry.value);
    for (const api::GpibError& entry : api::kGpibErrors) values.push_back(entry.value);
    // kScpiClassLast has to be the larger number: the loop counts down and takes in both ends.
    // With the two bounds exchanged it would add nothing, and the classes would go unchecked
    // without a failing test.
    for (int value = api::kScpiClassLast; value >= api::kScpiClassFirst; --value) {
        values.push_back(value);
    }
    return values;
}

TEST_F(ErrorMessage, FillsAtMostTheCallersBufferWithNoInstrumentOpen) {
    constexpr char kCanary = '\x7E';
    for (int status : documented_values()) {
        // The 32 bytes beyond tovrin_MAX_CMD still belong to the array, so a short overrun lands
        // on canaries and is seen instead of hitting other stack data.
        char buffer[tovrin_MAX_CMD + 32];
        std::memset(buffer, kCanary, sizeof buffer);
        ASSERT_EQ(tovrin_error_message(status, buffer), 0) << status;
        // The canary is not zero, so a text without its terminator gives a length of
        // tovrin_MAX_CMD and fails the next check.
        std::size_t length = strnlen(buffer, tovrin_MAX_CMD);
        ASSERT_LT(length, static_cast<std::size_t>(tovrin_MAX_CMD)) << status;
        EXPECT_GT(length, 0u) << status;
        for (std::size_t i = tovrin_MAX_CMD; i < sizeof buffer; ++i) {
            ASSERT_EQ(buffer[i], kCanary) << status << " wrote byte " << i;
        }
    }
    EXPECT_TRUE(bus.calls.empty());
}

TEST_F(ErrorMessage, ANullBufferIsTheSecondArgumentsCheck) {
    EXPECT_EQ(tovrin_error_message(TOVRIN_ERR_READ, nullptr), -2);
    EXPECT_EQ(state.driver_status, -2);
    char buffer[tovrin_MAX_CMD];
    // The status of a failed call has a text of its own. Asking for it succeeds, which puts
    // driver_status back to 0, so the -2 must be checked before this call.
    EXPECT_EQ(tovrin_error_message(-2, buffer), 0);
    EXPECT_EQ(state.driver_status, 0);
    EXPECT_STREQ(buffer,
                 "-2: argument check 2 of the call failed (the 2nd checked argument); nothing "
                 "was sent");
}

}  // namespace
}  // namespace tovrin::testing
