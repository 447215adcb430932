#include "scpi/scpi_errors.h"

namespace tovrin::sim {

namespace {

struct ErrorText {
    int code;
    std::string_view text;
};

constexpr ErrorText kErrorTexts[] = {
    {.code = kNoError, .text = "No error"},
    {.code = kSyntaxError, .text = "Syntax error"},
    {.code = kDataTypeError, .text = "Data type error"},
    {.code = kParameterNotAllowed, .text = "Parameter not allowed"},
    {.code = kMissingParameter, .text = "Missing parameter"},
    {.code = kHeaderSeparatorError, .text = "Header separator error"},
    {.code = kMnemonicTooLong, .text = "Program mnemonic too long"},
    {.code = kUndefinedHeader, .text = "Undefined header"},
    {.code = kHeaderSuffixOutOfRange, .text = "Header suffix out of range"},
    {.code = kInvalidSuffix, .text = "Invalid suffix"},
    {.code = kSuffixNotAllowed, .text = "Suffix not allowed"},
    {.code = kInitIgnored, .text = "Init ignored"},
    {.code = kSettingsConflict, .text = "Settings conflict"},
    {.code = kDataOutOfRange, .text = "Data out of range"},
    {.code = kIllegalParameterValue, .text = "Illegal parameter value"},
    {.code = kDataStale, .text = "Data corrupt or stale"},
    {.code = kQueueOverflow, .text = "Queue overflow"},
    {.code = kInputBufferOverrun, .text = "Input buffer overrun"},
    {.code = kQueryInterrupted, .text = "Query INTERRUPTED"},
    {.code = kQueryUnterminated, .text = "Query UNTERMINATED"},
    {.code = kOverrange, .text = "Overrange"},
    {.code = kMeasuringCurrentFault, .text = "Measuring current fault"},
};

}  // namespace

std::string_view error_text(int code) {
    for (const ErrorText& entry : kErrorTexts) {
        if (entry.code == code) return entry.text;
    }
    return "Error";
}

}  // namespace tovrin::sim
