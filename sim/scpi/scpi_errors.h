// The error numbers the meter queues and their texts: the standard SCPI ones
// it uses and its own device-dependent errors (10 to 60).
#pragma once

#include <string_view>

namespace tovrin::sim {

inline constexpr int kNoError = 0;
inline constexpr int kSyntaxError = -102;
inline constexpr int kDataTypeError = -104;
inline constexpr int kParameterNotAllowed = -108;
inline constexpr int kMissingParameter = -109;
inline constexpr int kHeaderSeparatorError = -111;
inline constexpr int kMnemonicTooLong = -112;
inline constexpr int kUndefinedHeader = -113;
inline constexpr int kHeaderSuffixOutOfRange = -114;
inline constexpr int kInvalidSuffix = -131;
inline constexpr int kSuffixNotAllowed = -138;
inline constexpr int kInitIgnored = -213;
inline constexpr int kSettingsConflict = -221;
inline constexpr int kDataOutOfRange = -222;
inline constexpr int kIllegalParameterValue = -224;
inline constexpr int kDataStale = -230;
inline constexpr int kQueueOverflow = -350;
inline constexpr int kInputBufferOverrun = -363;
inline constexpr int kQueryInterrupted = -410;
inline constexpr int kQueryUnterminated = -420;

// The meter's own errors.
inline constexpr int kOverrange = 21;
inline constexpr int kMeasuringCurrentFault = 22;

// The text of a known error number; "Error" for one not in the table.
std::string_view error_text(int code);

}  // namespace tovrin::sim
