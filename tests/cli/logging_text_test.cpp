// The logger's parts where a slip shows only over a long run or at an
// edge: when each reading of a run starts (the interval's grid kept, a late
// reading never made up in a burst), what the summary sums to over many
// nearly equal readings, the time stamp's offset from UTC, and the lines
// each form of the log writes.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "measure/reading_schedule.h"
#include "output/reading_log.h"
#include "output/reading_statistics.h"
#include "output/time_stamp.h"

namespace tovrin::cli {
namespace {

// The starts a schedule gives when each reading takes the given seconds
// (the reading after the last entry takes as long as the last).
std::vector<double> starts(const LogPlan& plan, const std::vector<double>& reading_s,
                           int at_most = 20) {
    ReadingSchedule schedule(plan);
    std::vector<double> found;
    double now = 0.0;
    for (int taken = 0; taken < at_most; ++taken) {
        std::optional<double> start = schedule.next_start(taken, now);
        if (!start) break;
        EXPECT_GE(*start, now);
        found.push_back(*start);
        now = *start + reading_s[std::min<std::size_t>(found.size() - 1, reading_s.size() - 1)];
    }
    return found;
}

LogPlan plan(std::optional<int> count, std::optional<double> duration,
             std::optional<double> interval) {
    LogPlan made;
    made.count = count;
    made.duration_s = duration;
    made.interval_s = interval;
    return made;
}

TEST(ReadingSchedule, KeepsTheGridAndDropsWhatALateReadingMissed) {
    struct Case {
        const char* what;
        LogPlan plan;
        std::vector<double> reading_s;
        std::vector<double> starts;
        long long skipped;
    } cases[] = {
        {"back to back for a count", plan(3, {}, {}), {0.25}, {0.0, 0.25, 0.5}, 0},
        {"on the grid, not after each reading's end", plan(4, {}, 1.0), {0.3}, {0, 1, 2, 3}, 0},
        // The second reading stalls for 2.5 intervals: one reading at once for
        // the latest start it missed, then the grid again; no burst of three.
        {"a late reading", plan(5, {}, 1.0), {0.1, 2.5, 0.1}, {0, 1, 3.5, 4, 5}, 1},
        // Late by less than an interval: the missed start is taken at once.
        {"a little late", plan(3, {}, 1.0), {1.2, 0.1}, {0, 1.2, 2}, 0},
        {"a duration: none starts at its end", plan({}, 3.0, 1.0), {0.1}, {0, 1, 2}, 0},
        {"a duration without an interval", plan({}, 1.0, {}), {0.4}, {0, 0.4, 0.8}, 0},
        {"count and duration: the first to end", plan(2, 10.0, 1.0), {0.1}, {0, 1}, 0},
        {"a duration a slow reading ends", plan({}, 2.0, 0.5), {1.6}, {0, 1.6}, 2},
    };
    for (const Case& c : cases) {
        std::vector<double> found = starts(c.plan, c.reading_s);
        ASSERT_EQ(found.size(), c.starts.size()) << c.what;
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_NEAR(found[i], c.starts[i], 1e-9) << c.what << ", reading " << i + 1;
        }
        ReadingSchedule schedule(c.plan);
        double now = 0.0;
        for (std::size_t i = 0; i < c.starts.size(); ++i) {
            now = *schedule.next_start(static_cast<int>(i), now) +
                  c.reading_s[std::min(i, c.reading_s.size() - 1)];
        }
        EXPECT_EQ(schedule.skipped(), c.skipped) << c.what;
    }
    // Until Ctrl-C: the schedule never ends on its own.
    LogPlan continuous = plan({}, {}, 0.5);
    continuous.continuous = true;
    EXPECT_EQ(starts(continuous, {0.1}, 1000).size(), 1000u);
    // A hundred thousand intervals on: still on the grid, no drift.
    ReadingSchedule far(continuous);
    EXPECT_NEAR(*far.next_start(0, 50000.2), 50000.2, 1e-9);
    EXPECT_NEAR(*far.next_start(1, 50000.3), 50000.5, 1e-9);
}

TEST(ReadingStatistics, SumsALongRunOfNearlyEqualReadings) {
    // A milli-ohm drifting by nano-ohms: a sum of squares would lose the
    // spread to rounding.
    StatisticsGatherer gatherer;
    const int count = 100000;
    for (int i = 0; i < count; ++i) {
        gatherer.add(i + 1, 1.0e-3 + (i % 2 == 0 ? 1e-9 : -1e-9), "OHM");
    }
    ReadingStatistics s = gatherer.result();
    EXPECT_EQ(s.count, count);
    EXPECT_NEAR(s.mean, 1.0e-3, 1e-15);
    EXPECT_NEAR(s.standard_deviation, 1e-9, 1e-12);
    EXPECT_EQ(s.min_index, 2);
    EXPECT_EQ(s.max_index, 1);

    StatisticsGatherer mixed;
    mixed.add(1, 2.0, "OHM");
    mixed.add(2, NAN, "OHM");
    mixed.add(3, 4.0, "OHM");
    mixed.add(4, 100.0, "PCT");  // another unit: not summed with ohms
    mixed.add(5, 0.5, "OHM");
    s = mixed.result();
    EXPECT_EQ(s.count, 3);
    EXPECT_EQ(s.left_out, 2);
    EXPECT_DOUBLE_EQ(s.mean, 6.5 / 3);
    EXPECT_EQ(s.min_index, 5);
    EXPECT_EQ(s.max_index, 3);

    StatisticsGatherer one;
    one.add(1, 1.5, "OHM");
    EXPECT_TRUE(std::isnan(one.result().standard_deviation));  // no spread of one
    EXPECT_TRUE(std::isnan(StatisticsGatherer().result().mean));
}

std::tm broken_down(int year, int month, int day, int hour, int minute, int second) {
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
}

TEST(TimeStamp, WritesTheOffsetFromUtcAcrossDaysAndHalfHours) {
    struct Case {
        std::tm local;
        std::tm utc;
        const char* text;
    } cases[] = {
        {broken_down(2026, 5, 4, 14, 3, 12), broken_down(2026, 5, 4, 12, 3, 12),
         "2026-05-04T14:03:12.045+02:00"},
        // Local time on the next day, or the day before, of UTC.
        {broken_down(2026, 1, 1, 0, 30, 0), broken_down(2025, 12, 31, 19, 0, 0),
         "2026-01-01T00:30:00.045+05:30"},
        {broken_down(2026, 3, 1, 20, 0, 0), broken_down(2026, 3, 1, 23, 30, 0),
         "2026-03-01T20:00:00.045-03:30"},
        {broken_down(2024, 2, 29, 12, 0, 0), broken_down(2024, 2, 29, 12, 0, 0),
         "2024-02-29T12:00:00.045+00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(iso_8601_text(c.local, 45, utc_offset_seconds(c.local, c.utc)), c.text);
    }
    // The real clock: the form, whatever the machine's zone.
    std::string now = iso_8601(std::chrono::system_clock::now());
    ASSERT_EQ(now.size(), 29u) << now;
    EXPECT_EQ(now[10], 'T');
    EXPECT_EQ(now[19], '.');
    EXPECT_TRUE(now[23] == '+' || now[23] == '-') << now;
    EXPECT_EQ(now[26], ':');
}

LoggedReading logged(int index, double value, const std::string& label = {}) {
    return LoggedReading{.index = index,
                         .time = "2026-05-04T14:03:12.345+02:00",
                         .elapsed_s = 1.5,
                         .reading = {.value = value, .unit = "OHM"},
                         .label = label};
}

LogSummary summary_of(const std::vector<double>& values) {
    StatisticsGatherer gatherer;
    for (std::size_t i = 0; i < values.size(); ++i) {
        gatherer.add(static_cast<int>(i + 1), values[i], "OHM");
    }
    LogSummary summary;
    summary.statistics = gatherer.result();
    summary.taken = static_cast<int>(values.size());
    summary.elapsed_s = 2.0;
    return summary;
}

TEST(ReadingLog, WritesEachFormWithItsTimeAndTheSummaryAfter) {
    LogLayout csv{.format = LogFormat::Csv,
                  .index_name = "part",
                  .label_name = "class",
                  .digits = 5,
                  .symbols = Symbols::Utf8,
                  .with_index_in_text = false};
    std::ostringstream out;
    ReadingLog log(out, csv);
    log.begin("sorting run", {{"identity", "TOVRIN,SIMULATED METER,0,1.0"}});
    log.write(logged(1, 1.5, "pass"));
    log.write(logged(2, 2.5, "class 1, \"limit 1 to 2\""));  // a comma: quoted
    log.end(summary_of({1.5, 2.5}), {"  counters: below 0, pass 1"});
    EXPECT_EQ(out.str(),
              "# tovrin sorting run\n"
              "# identity: TOVRIN,SIMULATED METER,0,1.0\n"
              "part,time,elapsed_s,value,unit,class\n"
              "1,2026-05-04T14:03:12.345+02:00,1.500,1.5,OHM,pass\n"
              "2,2026-05-04T14:03:12.345+02:00,1.500,2.5,OHM,\"class 1, \"\"limit 1 to 2\"\"\"\n"
              "# 2 parts over 2.000 s:\n"
              "#   mean: 2 OHM\n"
              "#   standard deviation: 0.7071067811865476 OHM\n"
              "#   min: 1.5 OHM (part 1)\n"
              "#   max: 2.5 OHM (part 2)\n"
              "#   counters: below 0, pass 1\n");

    LogLayout json;
    json.format = LogFormat::Json;
    out.str("");
    ReadingLog json_log(out, json);
    json_log.begin("measurement log", {{"identity", "x"}});  // nothing in JSON
    json_log.write(logged(1, 0.0015));
    LogSummary interrupted = summary_of({0.0015});
    interrupted.interrupted = true;
    JsonObject more;
    more.boolean("add_up", true);
    json_log.end(interrupted, {}, more);
    EXPECT_EQ(out.str(),
              "{\"reading\":1,\"time\":\"2026-05-04T14:03:12.345+02:00\",\"elapsed_s\":1.5,"
              "\"value\":0.0015,\"unit\":\"OHM\"}\n"
              "{\"summary\":true,\"count\":1,\"elapsed_s\":2,\"unit\":\"OHM\",\"mean\":0.0015,"
              "\"standard_deviation\":null,\"min\":0.0015,\"max\":0.0015,\"left_out\":0,"
              "\"skipped\":0,\"interrupted\":true,\"add_up\":true}\n");

    LogLayout text;
    text.symbols = Symbols::Ascii;
    out.str("");
    ReadingLog text_log(out, text);
    text_log.write(logged(1, 0.0015));
    EXPECT_EQ(out.str(), "2026-05-04T14:03:12.345+02:00     1.500 s  1.5000 mOhm\n");
    std::vector<std::string> lines = summary_lines(interrupted, text, false);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "1 reading over 2.000 s (stopped by an interruption):");
    EXPECT_EQ(lines[1], "  mean: 1.5000 mOhm");
}

}  // namespace
}  // namespace tovrin::cli
