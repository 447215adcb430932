// The composer of tovrin_error_message and the bounded writer under it.
// check_error_messages.py holds every documented value to the API
// description; these pin a few messages as a reader sees them, and hold
// the bounds the writer promises at every buffer size.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "core/status_message.h"
#include "core/text_writer.h"
#include "tovrin.h"
#include "tovrin_status_texts.h"

namespace tovrin::testing {
namespace {

using core::TextWriter;
using core::write_status_message;

std::string message_of(int status) {
    char text[tovrin_MAX_CMD];
    write_status_message(status, text, sizeof text);
    return text;
}

TEST(StatusMessage, EachValueReadsWithItsNameAndEveryReadingItHas) {
    struct Case {
        int status;
        const char* message;
    };
    const Case cases[] = {
        {0, "0 OK: success"},
        {231, "231 ERR_READ: reading from the instrument failed (time-out included)"},
        // The serial-port layer's code, or the meter's SCPI error from other calls.
        {-101,
         "-101 COM_ERR_OPEN: serial port: the device could not be opened; or SCPI -101 "
         "Invalid character"},
        // Not in the standard's list: its class.
        {-106,
         "-106 COM_ERR_CONFIG: serial port: baud rate, 8N1 or raw mode refused, or no tty; "
         "or SCPI -106 (Command error)"},
        {-2, "-2: argument check 2 of the call failed (the 2nd checked argument); nothing was sent"},
        {-9, "-9: argument check 9 of the call failed (the 9th checked argument); nothing was sent"},
        {310,
         "310 ERR_DEVICE_BASE+10: the instrument reported its own device-dependent error 10; "
         "measurement aborted"},
        {TOVRIN_ERR_DEVICE_BASE + 21,
         "321 ERR_DEVICE_BASE+21: the instrument reported its own device-dependent error 21; "
         "measurement aborted"},
        // tovrin_meas_read's iberr, or the meter's own error from tovrin_system_error.
        {6,
         "6: NI-488.2 iberr EABO from tovrin_meas_read: I/O aborted (time-out); or an "
         "instrument error number from its error queue"},
        {13, "13: an instrument error number from its error queue"},
        {-222, "-222: SCPI -222 Data out of range"},
        {-410, "-410: SCPI -410 Query INTERRUPTED"},
        {-499, "-499: SCPI -499 (Query error)"},
        {-50, "-50: an instrument error number from its error queue"},
        {INT_MIN, "-2147483648: an instrument error number from its error queue"},
    };
    for (const Case& c : cases) EXPECT_EQ(message_of(c.status), c.message) << c.status;
}

TEST(StatusMessage, NeverWritesPastTheBufferAndAlwaysTerminates) {
    std::vector<int> statuses = {INT_MIN, INT_MAX, -499, -101, -9, 0, 15, 241, 360};
    for (const api::StatusText& entry : api::kStatusTexts) statuses.push_back(entry.value);
    constexpr char kCanary = '\x5A';
    for (int status : statuses) {
        const std::string whole = message_of(status);
        for (std::size_t size = 1; size <= tovrin_MAX_CMD; ++size) {
            char buffer[tovrin_MAX_CMD + 16];
            std::memset(buffer, kCanary, sizeof buffer);
            std::size_t length = write_status_message(status, buffer, size);
            ASSERT_LT(length, size) << status << " in " << size;
            ASSERT_EQ(std::strlen(buffer), length) << status << " in " << size;
            for (std::size_t i = size; i < sizeof buffer; ++i) {
                ASSERT_EQ(buffer[i], kCanary) << status << " in " << size << " at " << i;
            }
            // Whatever fits is the whole message; the rest is a cut of it.
            if (whole.size() < size) {
                EXPECT_EQ(buffer, whole);
            }
        }
    }
}

TEST(TextWriter, ATextThatDoesNotFitIsCutAtItsLastBlankAndMarked) {
    struct Case {
        std::size_t size;
        const char* text;
        const char* written;
    };
    const Case cases[] = {
        {20, "short enough", "short enough"},
        {13, "exactly fits", "exactly fits"},  // 12 characters and the zero
        {13, "one too many!", "one too..."},
        // A word that ends right at the cut is kept whole.
        {13, "aaaa bbbb cccc", "aaaa bbbb..."},
        {12, "aaaa bbbb cccc", "aaaa..."},
        // No blank to cut at: cut inside the word.
        {10, "abcdefghijklmnop", "abcdef..."},
        // No room for the mark: the plain cut.
        {4, "abcdefgh", "abc"},
        {1, "abcdefgh", ""},
    };
    for (const Case& c : cases) {
        char buffer[32];
        std::memset(buffer, '#', sizeof buffer);
        TextWriter writer(buffer, c.size);
        std::size_t length = writer.text(c.text).finish_cut_at_blank("...");
        EXPECT_STREQ(buffer, c.written) << c.text << " in " << c.size;
        EXPECT_EQ(length, std::strlen(c.written));
        EXPECT_EQ(buffer[c.size], '#') << c.text << " in " << c.size;
    }
}

TEST(TextWriter, NumbersAreWrittenWithoutTheLocaleAndHexIsPadded) {
    char buffer[64];
    TextWriter writer(buffer, sizeof buffer);
    writer.number(LLONG_MIN).text(" ").number(1234567).text(" ").hex(0x100, 4).text(" ");
    writer.hex(0x40a).text(" ").hex(0xC000, 4);
    writer.finish();
    EXPECT_STREQ(buffer, "-9223372036854775808 1234567 0x0100 0x40a 0xc000");
    EXPECT_FALSE(writer.overflowed());
}

}  // namespace
}  // namespace tovrin::testing
