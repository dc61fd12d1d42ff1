// Videos stored sideways with a rotation tag: the decoder reports the turn
// and the upright size, and its pictures come out upright, turned the way
// ffmpeg turns them when it converts.
#include "engine/decoder.h"
#include "support/media.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

enum Corner { TopLeft, TopRight, BottomLeft, BottomRight };

struct TurnCase {
    int tag;      // ffmpeg's "rotate" stream tag, 0: none
    int rotation; // the clockwise turn the decoder reports
    int width, height;
    Corner red; // where the stored top-left block lands in the upright picture
};

// ffmpeg's tag of 90 turns the picture a quarter counter-clockwise, which is
// a clockwise turn of 270: the stored top-left corner goes to the bottom left.
const TurnCase turnCases[] = {
    {0, 0, 640, 360, TopLeft},
    {90, 270, 360, 640, BottomLeft},
    {180, 180, 640, 360, BottomRight},
    {270, 90, 360, 640, TopRight},
};

// A point well inside the given corner of an image of size s.
QPoint inside(Corner c, QSize s) {
    const int x = (c == TopLeft || c == BottomLeft) ? 10 : s.width() - 11;
    const int y = (c == TopLeft || c == TopRight) ? 10 : s.height() - 11;
    return {x, y};
}

bool near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 40 && std::abs(qGreen(a) - qGreen(b)) <= 40 &&
           std::abs(qBlue(a) - qBlue(b)) <= 40;
}

class DecoderTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(DecoderTurn, ReportsTheUprightSizeAndTurnsThePicture) {
    const TurnCase& c = GetParam();
    const QString path = media::turnedClip(c.tag);
    ASSERT_FALSE(path.isEmpty());
    TFFDecoder d;
    ASSERT_TRUE(d.openSource(path)) << d.lastError().toStdString();

    const TVideoStreamInfo v = d.videoInfo();
    EXPECT_EQ(v.rotation, c.rotation);
    EXPECT_EQ(QSize(v.width, v.height), QSize(c.width, c.height));
    EXPECT_EQ(QSize(v.codedWidth, v.codedHeight), QSize(640, 360));
    const MediaFacts f = d.facts();
    EXPECT_EQ(f.rotation, c.rotation);
    EXPECT_EQ(QSize(f.width, f.height), QSize(c.width, c.height));
    EXPECT_EQ(QSize(f.codedWidth, f.codedHeight), QSize(640, 360));

    // Twice: a second picture is turned as the first.
    for (const qint64 t : {qint64(0), qint64(1'000'000)}) {
        SCOPED_TRACE(t);
        ASSERT_TRUE(d.seekTo(t, TFFDecoder::SeekBackward)) << d.lastError().toStdString();
        ASSERT_TRUE(d.decodeNextFrame()) << d.lastError().toStdString();
        QImage img;
        ASSERT_TRUE(d.frameToBitmap(img)) << d.lastError().toStdString();
        ASSERT_EQ(img.size(), QSize(c.width, c.height));
        for (const Corner corner : {TopLeft, TopRight, BottomLeft, BottomRight}) {
            const QRgb px = img.pixel(inside(corner, img.size()));
            const QRgb want = corner == c.red ? qRgb(255, 0, 0) : qRgb(0, 0, 255);
            EXPECT_TRUE(near(px, want)) << "corner " << corner << " is " << std::hex << px;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tags, DecoderTurn, ::testing::ValuesIn(turnCases),
                         [](const auto& info) { return "Tag" + std::to_string(info.param.tag); });

} // namespace
