// The time of a reading as people and scripts read it: ISO 8601 local time
// with milliseconds and its offset from UTC, "2026-05-04T14:03:12.345+02:00",
// from the tool's own clock.
#pragma once

#include <chrono>
#include <ctime>
#include <string>

namespace tovrin::cli {

std::string iso_8601(std::chrono::system_clock::time_point when);

// The parts of it, for the tests: the text of a local time given with its
// milliseconds and its offset from UTC in seconds, and that offset from the
// same moment broken down as local time and as UTC.
std::string iso_8601_text(const std::tm& local, int milliseconds, long offset_seconds);
long utc_offset_seconds(const std::tm& local, const std::tm& utc);

// The moment broken down as local time and as UTC, per operating system
// (local_time_posix.cpp, local_time_win32.cpp); false when it cannot be.
bool broken_down_time(std::time_t moment, std::tm& local, std::tm& utc);

}  // namespace tovrin::cli
