// Arithmetic and texts of the range selection.
#include "media/rangemath.h"

#include <gtest/gtest.h>

namespace {

// Ten seconds in microseconds, the unit of every duration and time in these tests.
constexpr qint64 tenSeconds = 10'000'000;

// Each row's position holds begin, end and two slider maxima: begin time and frame scale by the
// third value, the end's by the fourth, and the length texts by the third. In the first row,
// 100/250 of 10 s gives 4 s and 100/250 of 250 frames gives frame 100, while the length of 150/250
// gives 6 s and 150 frames. In the rounding rows, 1/300 of 10.01 s is 33366.7 us, stored as 33367
// and shown as 033 ms. In the half-frame row, 1/4 of 2 frames rounds 0.5 down to 0, and 3/4 rounds
// 1.5 up to 2.
TEST(RangeTexts, BeginAndEndChanges) {
    const struct {
        const char* what;
        range::Position p;
        qint64 duration;
        int frames;
        range::EndTexts begin, end;
    } rows[] = {
        {"250 frames over 10 s, B = 100, E = 250",
         {100, 250, 250, 250},
         tenSeconds,
         250,
         {"Start 00:00:04.000", "Frame 100", "<< 00:00:06.000", "Frame 150 >>"},
         {"End 00:00:10.000", "Frame 250", "<< 00:00:06.000", "Frame 150 >>"}},
        {"empty range",
         {100, 100, 250, 250},
         tenSeconds,
         250,
         {"Start 00:00:04.000", "Frame 100", "<< 00:00:00.000", "Frame 0 >>"},
         {"End 00:00:04.000", "Frame 100", "<< 00:00:00.000", "Frame 0 >>"}},
        {"slider range 100 over 300 frames of 10 s (milliseconds truncate)",
         {1, 2, 100, 100},
         tenSeconds,
         300,
         {"Start 00:00:00.100", "Frame 3", "<< 00:00:00.100", "Frame 3 >>"},
         {"End 00:00:00.200", "Frame 6", "<< 00:00:00.100", "Frame 3 >>"}},
        {"30000/1001: 1 of 300 is 33366.7 us, rounds up",
         {1, 299, 300, 300},
         10'010'000,
         300,
         {"Start 00:00:00.033", "Frame 1", "<< 00:00:09.943", "Frame 298 >>"},
         {"End 00:00:09.976", "Frame 299", "<< 00:00:09.943", "Frame 298 >>"}},
        {"the length divides by the begin maximum",
         {0, 50, 100, 200},
         tenSeconds,
         100,
         {"Start 00:00:00.000", "Frame 0", "<< 00:00:05.000", "Frame 50 >>"},
         {"End 00:00:02.500", "Frame 25", "<< 00:00:05.000", "Frame 50 >>"}},
        {"half a frame rounds to even",
         {1, 3, 4, 4},
         tenSeconds,
         2,
         {"Start 00:00:02.500", "Frame 0", "<< 00:00:05.000", "Frame 1 >>"},
         {"End 00:00:07.500", "Frame 2", "<< 00:00:05.000", "Frame 1 >>"}},
        {"unknown duration counts as -1 us",
         {2, 4, 4, 4},
         -1,
         0,
         {"Start 00:00:00.000", "Frame 0", "<< 00:00:00.000", "Frame 0 >>"},
         {"End 00:00:00.000", "Frame 0", "<< 00:00:00.000", "Frame 0 >>"}},
        {"over 100 hours",
         {1, 1, 1, 1},
         360'000'000'000,
         9'000'000,
         {"Start 100:00:00.000", "Frame 9000000", "<< 00:00:00.000", "Frame 0 >>"},
         {"End 100:00:00.000", "Frame 9000000", "<< 00:00:00.000", "Frame 0 >>"}},
    };
    // Both ends are checked per row because begin and end texts share the same two length strings.
    for (const auto& r : rows) {
        // Names the row in any failure message, since the rows share one loop.
        SCOPED_TRACE(r.what);
        const range::EndTexts b = range::beginTexts(r.p, r.duration, r.frames);
        EXPECT_EQ(b.time, r.begin.time);
        EXPECT_EQ(b.frame, r.begin.frame);
        EXPECT_EQ(b.lengthTime, r.begin.lengthTime);
        EXPECT_EQ(b.lengthFrames, r.begin.lengthFrames);
        const range::EndTexts e = range::endTexts(r.p, r.duration, r.frames);
        EXPECT_EQ(e.time, r.end.time);
        EXPECT_EQ(e.frame, r.end.frame);
        EXPECT_EQ(e.lengthTime, r.end.lengthTime);
        EXPECT_EQ(e.lengthFrames, r.end.lengthFrames);
    }
}

// The front's width is (end - begin) / max of the back width, and its left edge is begin / max of
// it plus the back's left: 150/250 of 787 is 472.2 and 100/250 of 787 is 314.8. In the last row,
// 50000 x 70000 is 3.5e9, past the 32-bit range.
TEST(RangeBar, FrontWidthAndLeft) {
    const struct {
        int begin, end, backWidth, max, backLeft;
        int width, left;
    } rows[] = {
        {100, 250, 787, 250, 0, 472, 315},             // Round(472.2), Round(314.8)
        {100, 250, 787, 250, 12, 472, 327},            // plus the back's left edge
        {0, 250, 787, 250, 12, 787, 12},               // whole range: the whole back
        {250, 250, 787, 250, 12, 0, 799},              // empty range at the end
        {1, 2, 5, 2, 0, 2, 2},                         // 2.5 rounds to 2
        {1, 4, 5, 2, 0, 8, 2},                         // 7.5 rounds to 8
        {50000, 60000, 70000, 60000, 0, 11667, 58333}, // the product needs more than 32 bits
    };
    for (const auto& r : rows) {
        // The front's left edge depends only on begin, so an empty range at the end sits at the
        // back's right edge.
        EXPECT_EQ(range::frontWidth(r.begin, r.end, r.backWidth, r.max), r.width) << r.begin << ".." << r.end;
        EXPECT_EQ(range::frontLeft(r.begin, r.backWidth, r.max, r.backLeft), r.left)
            << r.begin << ".." << r.end;
    }
}

// positionTime is position / maximum of the duration, rounded half to even: 1/3 of 5 is 1.67,
// giving 2, and 1/2 of 5 is 2.5, also 2. positionFrame works the same way: 150/250 of 300 is 180.
TEST(RangeBar, PositionsToTimesAndFrames) {
    EXPECT_EQ(range::positionTime(100, 250, tenSeconds), 4'000'000);
    EXPECT_EQ(range::positionTime(250, 250, tenSeconds), tenSeconds);
    EXPECT_EQ(range::positionTime(1, 3, 5), 2); // 1.666.. rounds up
    EXPECT_EQ(range::positionTime(1, 2, 5), 2); // 2.5 rounds to even
    EXPECT_EQ(range::positionFrame(150, 250, 300), 180);
    EXPECT_EQ(range::positionFrame(1, 2, 3), 2); // 1.5 rounds to even
}

// The target is read from the number in a "Frame N" label and moved by one within 0..frames. A
// label that is not of that form gives no target. "Frame 300" still steps down to 299, because the
// step starts from the label's number.
TEST(StepTarget, MovesOneFrameInsideTheRange) {
    const struct {
        QString label;
        bool up;
        int frames;
        std::optional<int> target;
    } rows[] = {
        {"Frame 100", true, 250, 101},
        {"Frame 100", false, 250, 99},
        {"Frame 250", true, 250, std::nullopt},
        {"Frame 0", false, 250, std::nullopt},
        {"Frame 0", true, 250, 1},
        {"Frame 250", false, 250, 249},
        {"Frame 300", true, 250, std::nullopt}, // past the end (a rounded label): no further
        {"Frame 300", false, 250, 299},
        {"Frame ", true, 250, std::nullopt},
        {"Start 00:00:00.000", true, 250, std::nullopt},
    };
    for (const auto& r : rows)
        EXPECT_EQ(range::stepTarget(r.label, r.up, r.frames), r.target)
            << r.label.toStdString() << (r.up ? " up" : " down");
}

} // namespace
