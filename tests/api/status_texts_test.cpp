// The generated status table as its users see it: a name and a text for every
// value a call can return, the ranges at their edges, and texts that fit a
// caller's tovrin_MAX_CMD buffer behind the tool's "error N (NAME): " prefix.
#include <gtest/gtest.h>
#include <tovrin.h>

#include <climits>
#include <cstring>
#include <string>

#include "tovrin_status_texts.h"

namespace {

using tovrin::api::find_status;
using tovrin::api::status_text;

// Usable where the driver needs it: in constant expressions, without the heap.
static_assert(find_status(TOVRIN_ERR_READ)->value == TOVRIN_ERR_READ,
              "lookup by value at compile time");

TEST(StatusTexts, EachValueFindsItsNameOrTheTextOfItsRange) {
    struct Case {
        int value;
        const char* short_name;  // nullptr: no name of its own
        const char* text_part;
    };
    const Case cases[] = {
        {TOVRIN_OK, "OK", "success"},
        {TOVRIN_ERR_READ, "ERR_READ", "reading from the instrument failed"},
        // The range base shares its value with a code: the code wins.
        {TOVRIN_ERR_NAK_LIMIT, "ERR_NAK_LIMIT", "NAK"},
        {TOVRIN_ERR_EMPTY_ERROR_QUEUE, "ERR_EMPTY_ERROR_QUEUE", "empty error queue"},
        {TOVRIN_COM_ERR_OPEN, "COM_ERR_OPEN", "the device could not be opened"},
        {TOVRIN_COM_ERR_ARGUMENT, "COM_ERR_ARGUMENT", "invalid time-out, count or baud rate"},
        {-1, nullptr, "argument check"},
        {-9, nullptr, "argument check"},
        {-10, nullptr, "instrument error number"},
        {TOVRIN_ERR_DEVICE_BASE + 9, nullptr, "instrument error number"},
        {TOVRIN_ERR_DEVICE_BASE + 10, nullptr, "device-dependent error 10 .. 60"},
        {TOVRIN_ERR_DEVICE_BASE + 60, nullptr, "device-dependent error 10 .. 60"},
        {TOVRIN_ERR_DEVICE_BASE + 61, nullptr, "instrument error number"},
        {-222, nullptr, "instrument error number"},
        {INT_MIN, nullptr, "instrument error number"},
        {INT_MAX, nullptr, "instrument error number"},
    };
    for (const Case& c : cases) {
        const auto* entry = find_status(c.value);
        if (c.short_name == nullptr) {
            EXPECT_EQ(entry, nullptr) << c.value;
        } else if (entry == nullptr) {
            ADD_FAILURE() << c.value << " has no entry";
        } else {
            EXPECT_STREQ(entry->short_name, c.short_name) << c.value;
        }
        ASSERT_NE(status_text(c.value), nullptr) << c.value;
        EXPECT_NE(std::strstr(status_text(c.value), c.text_part), nullptr)
            << c.value << ": " << status_text(c.value);
    }
}

TEST(StatusTexts, NamesAreTheHeaderNamesAndShortNamesDropThePrefix) {
    for (const auto& entry : tovrin::api::kStatusTexts) {
        EXPECT_EQ(std::string("TOVRIN_") + entry.short_name, entry.name);
        EXPECT_EQ(find_status(entry.value), &entry) << entry.name << " shadowed or listed twice";
        EXPECT_STREQ(status_text(entry.value), entry.text);
    }
}

TEST(StatusTexts, EveryTextFitsACallersBufferBehindTheToolsPrefix) {
    const auto fits = [](int value, const char* name, const char* text) {
        const std::string line = "error " + std::to_string(value) + " (" + name + "): " + text;
        EXPECT_LE(std::strlen(text), static_cast<std::size_t>(tovrin::api::kStatusTextMaxLength));
        // With the terminating zero, and room to spare.
        EXPECT_LT(line.size() + 1, static_cast<std::size_t>(tovrin_MAX_CMD)) << line;
    };
    for (const auto& entry : tovrin::api::kStatusTexts) {
        fits(entry.value, entry.short_name, entry.text);
    }
    for (const auto& range : tovrin::api::kStatusRanges) fits(range.first, "", range.text);
    fits(INT_MIN, "", tovrin::api::kStatusOtherText);
}

}  // namespace
