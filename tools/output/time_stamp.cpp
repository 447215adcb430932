#include "output/time_stamp.h"

#include <cstdio>
#include <cstdlib>

namespace tovrin::cli {

namespace {

constexpr long kSecondsPerDay = 86400;

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
long long days_from_civil(long long year, unsigned month, unsigned day) {
    year -= month <= 2 ? 1 : 0;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const unsigned year_of_era = static_cast<unsigned>(year - era * 400);
    const unsigned day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + static_cast<long long>(day_of_era) - 719468;
}

long long civil_seconds(const std::tm& time) {
    return days_from_civil(time.tm_year + 1900LL, static_cast<unsigned>(time.tm_mon + 1),
                           static_cast<unsigned>(time.tm_mday)) *
               kSecondsPerDay +
           time.tm_hour * 3600LL + time.tm_min * 60LL + time.tm_sec;
}

}  // namespace

long utc_offset_seconds(const std::tm& local, const std::tm& utc) {
    return static_cast<long>(civil_seconds(local) - civil_seconds(utc));
}

std::string iso_8601_text(const std::tm& local, int milliseconds, long offset_seconds) {
    const long minutes = std::labs(offset_seconds) / 60;
    char text[96] = {};
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02ld:%02ld",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, milliseconds, offset_seconds < 0 ? '-' : '+',
                  minutes / 60, minutes % 60);
    return text;
}

std::string iso_8601(std::chrono::system_clock::time_point when) {
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    const auto since_epoch = duration_cast<milliseconds>(when.time_since_epoch()).count();
    // Whole seconds rounded down, also before 1970.
    long long seconds = since_epoch / 1000;
    long long millis = since_epoch % 1000;
    if (millis < 0) {
        millis += 1000;
        seconds -= 1;
    }
    std::tm local{};
    std::tm utc{};
    if (!broken_down_time(static_cast<std::time_t>(seconds), local, utc)) return "?";
    return iso_8601_text(local, static_cast<int>(millis), utc_offset_seconds(local, utc));
}

}  // namespace tovrin::cli
