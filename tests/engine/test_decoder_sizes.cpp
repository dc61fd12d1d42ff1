// Preview pictures of odd sizes and many pixel formats: the picture keeps
// its size and colour to the last pixel of the last row. A conversion that
// writes past the picture's buffer spoils the heap and crashes a later file;
// under valgrind (a test of its own, see tests/CMakeLists.txt) every such
// write is reported where it happens, also inside the libraries, which the
// address sanitizer does not instrument.
#include "engine/decoder.h"
#include "support/media.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct SizeCase {
    int width, height;
    const char* pixelFormat; // as stored in the file
    const char* codec;
    const char* extension;
};

// A WebM file, then an MPEG-1 file of 600x450: the pair that first showed
// the conversion writing past the picture's buffer.
const SizeCase sizeCases[] = {
    {641, 361, "yuv420p", "libvpx", "webm"}, {600, 450, "yuv420p", "mpeg1video", "mpg"},
    {1, 1, "yuv444p", "ffv1", "mkv"},        {1, 1, "yuv420p", "rawvideo", "nut"},
    {641, 361, "yuv422p", "ffv1", "mkv"},    {641, 361, "yuv420p", "mpeg4", "avi"},
    {4096, 2, "yuv420p", "libx264", "mp4"},  {641, 361, "yuv444p", "libx264", "mp4"},
    {33, 17, "rgb24", "png", "mkv"},         {641, 361, "gray", "ffv1", "mkv"},
    {99, 35, "yuvj420p", "mjpeg", "avi"},    {601, 451, "nv12", "rawvideo", "nut"},
};

// The colour every clip is filled with.
constexpr QRgb Fill = 0x3050c0;
// YUV formats round each channel on the way there and back.
constexpr int Tolerance = 10;

QString clipOf(const SizeCase& c) {
    const QString name = QStringLiteral("fill_%1x%2_%3_%4.%5")
                             .arg(c.width)
                             .arg(c.height)
                             .arg(c.pixelFormat, c.codec, c.extension);
    // A plain colour scaled without blending keeps the colour at any size.
    return media::fixture(name, {"-f", "lavfi", "-i", "color=c=0x3050C0:s=64x64:d=1:r=25", "-vf",
                                 QStringLiteral("scale=%1:%2:flags=neighbor,format=%3,setsar=1")
                                     .arg(c.width)
                                     .arg(c.height)
                                     .arg(c.pixelFormat),
                                 "-c:v", c.codec});
}

// What a clip shows: the fill, or its brightness alone for a grey format.
QRgb expectedColour(const SizeCase& c) {
    if (qstrcmp(c.pixelFormat, "gray") != 0)
        return Fill;
    const int y = qRound(0.299 * qRed(Fill) + 0.587 * qGreen(Fill) + 0.114 * qBlue(Fill));
    return qRgb(y, y, y);
}

bool near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= Tolerance && std::abs(qGreen(a) - qGreen(b)) <= Tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= Tolerance;
}

// One decoder loads every clip in turn, as a page does with its sources:
// a fault that spoils the heap shows on a later file.
TEST(DecoderSizes, EveryPictureKeepsItsSizeAndColourToTheLastPixel) {
    TFFDecoder d;
    for (const SizeCase& c : sizeCases) {
        const QString path = clipOf(c);
        ASSERT_FALSE(path.isEmpty());
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(d.openSource(path)) << d.lastError().toStdString();
        EXPECT_EQ(d.videoInfo().pixelFormat, c.pixelFormat);
        const QRgb colour = expectedColour(c);
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(d.seekTo(0, TFFDecoder::SeekBackward)) << d.lastError().toStdString();
            ASSERT_TRUE(d.decodeNextFrame()) << d.lastError().toStdString();
            QImage img;
            ASSERT_TRUE(d.frameToBitmap(img)) << d.lastError().toStdString();
            ASSERT_EQ(img.size(), QSize(c.width, c.height));
            const QPoint points[] = {{0, 0},
                                     {c.width / 2, c.height / 2},
                                     {c.width - 1, 0},
                                     {0, c.height - 1},
                                     {c.width - 1, c.height - 1}};
            for (const QPoint& p : points) {
                const QRgb px = img.pixel(p);
                EXPECT_TRUE(near(px, colour))
                    << "pixel (" << p.x() << "," << p.y() << ") is " << std::hex << px;
                EXPECT_EQ(qAlpha(px), 255);
            }
            // A picture the caller keeps is its own: the next one (each
            // clip has 25) goes to another buffer.
            const QImage kept = img;
            ASSERT_TRUE(d.decodeNextFrame()) << d.lastError().toStdString();
            ASSERT_TRUE(d.frameToBitmap(img)) << d.lastError().toStdString();
            EXPECT_NE(img.constBits(), kept.constBits());
            EXPECT_TRUE(near(kept.pixel(c.width - 1, c.height - 1), colour));
        }
    }
}

} // namespace
