// The progress dialog's figures: the time left from the rate so far, and how
// the times are worded.
#include "common/timeleft.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(TimeLeft, EstimatesOnlyFromAFairSample) {
    // Rows are elapsed milliseconds, percent done and the expected seconds. The estimate is
    // elapsed × (100 − percent) / percent, rounded up: 10 s at 30 % gives 23.3, so 24. There is
    // none before 1 s, below 1 % or at 100 % and beyond, and an early 2.9 % is refused while 3 %
    // at the same time, or 2 % after 5 s, is accepted.
    struct Row {
        const char* what;
        qint64 elapsedMs;
        double percent;
        std::optional<qint64> seconds;
    } rows[] = {
        {"nothing done yet", 60000, 0, std::nullopt},
        {"early and too little done", 4000, 2.9, std::nullopt},
        {"early but 3 % done", 4000, 3, 130},
        {"5 s passed with 2 % done", 5000, 2, 245},
        {"under 1 %: mostly rounding", 30000, 0.5, std::nullopt},
        {"under a second of running", 900, 50, std::nullopt},
        {"steady rate, half done", 30000, 50, 30},
        {"steady rate, a quarter done", 30000, 25, 90},
        {"rounded up to whole seconds", 10000, 30, 24},
        {"slow start then faster: the average rate counts", 50000, 60, 34},
        {"fast start then slower", 50000, 20, 200},
        {"done", 30000, 100, std::nullopt},
        {"past the end", 30000, 120, std::nullopt},
    };
    for (const Row& r : rows)
        EXPECT_EQ(secondsLeft(r.elapsedMs, r.percent), r.seconds) << r.what;
}

TEST(TimeLeft, Wording) {
    // Under a minute the exact seconds show. From 60 s on, minutes round to the nearest, so 89
    // gives 1 and 90 gives 2, and 3570 s rounds to 60 min, worded as 1 h 0 min. Negatives read as
    // 0 s.
    const std::pair<qint64, const char*> rows[] = {
        {0, "0 s left"},
        {12, "12 s left"},
        {59, "59 s left"},
        {60, "about 1 min left"},
        {89, "about 1 min left"},
        {90, "about 2 min left"},
        {3569, "about 59 min left"},
        {3570, "about 1 h 0 min left"},
        {3900, "about 1 h 5 min left"},
        {-3, "0 s left"},
    };
    for (const auto& [seconds, text] : rows)
        EXPECT_EQ(timeLeftText(seconds), text) << seconds;
}

TEST(TimeLeft, SpeedWording) {
    // Zero or negative gives no text. 2.46 and 9.94 keep one decimal, 9.96 rounds up to a whole
    // 10, and 123.4 shows as 123.
    const std::pair<double, const char*> rows[] = {
        {0, ""},
        {-1, ""},
        {0.04, "0.04x real time"},
        {0.5, "0.5x real time"},
        {2.46, "2.5x real time"},
        {9.94, "9.9x real time"},
        {9.96, "10x real time"},
        {123.4, "123x real time"},
    };
    for (const auto& [times, text] : rows)
        EXPECT_EQ(speedText(times), text) << times;
}

TEST(TimeLeft, ElapsedWording) {
    // Milliseconds are cut down to whole seconds, shown as minutes:seconds below an hour and as
    // hours:minutes:seconds from one hour: 3723000 ms is 3723 s, which is 1:02:03.
    const std::pair<qint64, const char*> rows[] = {
        {0, "0:00"}, {999, "0:00"}, {5000, "0:05"}, {754000, "12:34"}, {3723000, "1:02:03"}, {-5, "0:00"},
    };
    for (const auto& [ms, text] : rows)
        EXPECT_EQ(elapsedText(ms), text) << ms;
}

} // namespace
