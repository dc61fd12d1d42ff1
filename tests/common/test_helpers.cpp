// Time texts and fitting pictures into preview areas.
#include "common/fitrect.h"
#include "common/timetext.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>

// Prints the four edges in left, top, right, bottom order so failing rectangle comparisons are
// readable.
void PrintTo(const EdgeRect& r, std::ostream* os) {
    *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

TEST(FormatTimeUs, TruncatesEveryPartAndKeepsAllHours) {
    struct Case {
        qint64 t;
        const char* expected;
    };
    // One hour in microseconds; the fourth row adds 2 minutes and 3456789 µs, shown as 03.456
    // because the 789 µs are cut off.
    const qint64 hour = 3600LL * 1000000;
    // 999 µs still shows .000 and 1000 µs shows .001, so milliseconds are truncated, not rounded,
    // and hours grow past two digits instead of wrapping.
    const Case cases[] = {
        {0, "00:00:00.000"},
        {999, "00:00:00.000"},
        {1000, "00:00:00.001"},
        {hour + 2 * 60 * 1000000LL + 3456789, "01:02:03.456"},
        {100 * hour - 1, "99:59:59.999"},
        {100 * hour, "100:00:00.000"},
        {std::numeric_limits<qint64>::max(), "2562047788:00:54.775"},
        // Negative times follow the truncating arithmetic: each part keeps its sign.
        {-1500000, "00:00:-01.-500"},
        {-61000000, "00:-01:-01.000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatTimeUs(c.t).toStdString(), c.expected) << c.t;
}

TEST(FitRect, CentresSourceProportionsInsideDestination) {
    struct Case {
        const char* what;
        EdgeRect src, dst, expected;
    };
    // Worked example: 640x360 into 400x206 is height-bound, width 206*640/360 = 366.2, taken as
    // 366, margin (400-366)/2 = 17, giving 17..383. The margin rows show halves going to the even
    // neighbour, and an empty source or destination gives back the destination.
    const Case cases[] = {
        {"wide into full height", {0, 0, 640, 360}, {0, 0, 400, 206}, {17, 0, 383, 206}},
        {"offset destination", {0, 0, 640, 360}, {100, 50, 500, 256}, {117, 50, 483, 256}},
        {"equal proportions", {0, 0, 1280, 720}, {10, 20, 650, 380}, {10, 20, 650, 380}},
        {"tall source", {0, 0, 360, 640}, {0, 0, 400, 206}, {142, 0, 258, 206}},
        {"very wide source", {0, 0, 1000, 100}, {0, 0, 400, 300}, {0, 130, 400, 170}},
        {"margin 1.5 rounds to 2", {0, 0, 1, 1}, {0, 0, 5, 2}, {2, 0, 3, 2}},
        {"margin 2.5 rounds to 2", {0, 0, 1, 1}, {0, 0, 7, 2}, {2, 0, 5, 2}},
        {"empty source", {0, 0, 0, 0}, {0, 0, 400, 206}, {0, 0, 400, 206}},
        {"empty destination", {0, 0, 640, 360}, {5, 5, 5, 50}, {5, 5, 5, 50}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitRect(c.src, c.dst), c.expected) << c.what;
}

TEST(EdgeRect, ConvertsToAndFromQRectWithExclusiveEdges) {
    const EdgeRect r = EdgeRect::fromQRect(QRect(10, 20, 30, 40));
    // Right and bottom are exclusive edges: left 10 plus width 30 gives right 40, top 20 plus
    // height 40 gives bottom 60.
    EXPECT_EQ(r, (EdgeRect{10, 20, 40, 60}));
    EXPECT_EQ(r.width(), 30);
    EXPECT_EQ(r.toQRect(), QRect(10, 20, 30, 40));
}

// Builds a solid image of one colour so drawn areas can be found by colour alone.
QImage filled(int w, int h, QColor color) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The columns of row y that hold colour c, as [first, last] or {-1, -1}.
std::pair<int, int> columnsOf(const QImage& image, int y, QColor c) {
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) == c) {
            if (first < 0)
                first = x;
            last = x;
        }
    return {first, last};
}

TEST(DrawFitted, StretchesIntoTheFittedRectAndLeavesMargins) {
    QImage surface = filled(40, 20, Qt::blue);
    {
        QPainter painter(&surface);
        // With no clip set, the whole 40x20 surface is the destination.
        drawFitted(painter, filled(10, 10, Qt::red));
    }
    // fitRect of 10x10 into 40x20 is columns 10..29.
    for (int y : {0, 10, 19})
        EXPECT_EQ(columnsOf(surface, y, Qt::red), std::make_pair(10, 29)) << y;
    EXPECT_EQ(surface.pixelColor(9, 5), QColor(Qt::blue));
    EXPECT_EQ(surface.pixelColor(30, 5), QColor(Qt::blue));
}

TEST(DrawFitted, UsesTheClipRectangle) {
    QImage surface = filled(40, 20, Qt::blue);
    {
        QPainter painter(&surface);
        // The clip rectangle, not the whole surface, becomes the area the image is fitted into.
        painter.setClipRect(QRect(20, 0, 20, 20));
        drawFitted(painter, filled(20, 10, Qt::red));
    }
    // 20x10 into the clip 20..39 x 0..19: full width, rows 5..14.
    EXPECT_EQ(columnsOf(surface, 5, Qt::red), std::make_pair(20, 39));
    EXPECT_EQ(columnsOf(surface, 14, Qt::red), std::make_pair(20, 39));
    // Rows 4 and 15 hold no red, so the 5-row margins above and below stay untouched.
    EXPECT_EQ(columnsOf(surface, 4, Qt::red), std::make_pair(-1, -1));
    EXPECT_EQ(columnsOf(surface, 15, Qt::red), std::make_pair(-1, -1));
}

TEST(DrawFitted, DrawsNothingForAnEmptyImage) {
    QImage surface = filled(8, 8, Qt::blue);
    const QImage before = surface;
    {
        QPainter painter(&surface);
        drawFitted(painter, QImage());
        // An image of zero width counts as empty just like a null image, and neither changes a
        // pixel.
        drawFitted(painter, QImage(0, 5, QImage::Format_RGB32));
    }
    EXPECT_EQ(surface, before);
}

} // namespace
