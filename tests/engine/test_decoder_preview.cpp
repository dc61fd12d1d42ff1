// Seeking, decoding and copying preview pictures with the in-process decoder.
#include "engine/decoder.h"
#include "support/media.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// 10 s at 25 fps with a key frame every second exactly.
QString keyEverySecond() {
    return media::fixture("gop25_160x120_10s.mp4",
                          {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=10", "-c:v",
                           "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-g", "25",
                           "-keyint_min", "25", "-sc_threshold", "0"});
}

// 160x120 stored, pixels twice as wide as high: shown as 320x120.
QString widePixels() {
    return media::fixture("sar2_160x120.mp4",
                          {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=2", "-vf", "setsar=2",
                           "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
}

// A picture with colours is not black: several distinct colours, some bright.
bool hasColours(const QImage& img) {
    QList<QRgb> seen;
    int brightest = 0;
    for (int y = 0; y < img.height(); y += std::max(1, img.height() / 16))
        for (int x = 0; x < img.width(); x += std::max(1, img.width() / 16)) {
            const QRgb p = img.pixel(x, y);
            brightest = std::max({brightest, qRed(p), qGreen(p), qBlue(p)});
            if (!seen.contains(p))
                seen.append(p);
        }
    return seen.size() >= 8 && brightest >= 128;
}

// The preview's way to a picture: seek modes tried in turn until one works.
bool seekAndDecode(TFFDecoder& d, qint64 t, QImage& img) {
    const int modes[] = {1, 1 | 4, 0, 4};
    bool sought = false;
    for (const int flags : modes)
        if ((sought = d.seekTo(t, flags)))
            break;
    return sought && d.decodeNextFrame() && d.frameToBitmap(img);
}

TEST(DecoderPreview, GivesAColouredPictureOfDisplaySizeAnywhere) {
    const struct {
        QString path;
        QSize size;
    } clips[] = {
        {media::h264Aac(), {320, 240}}, {media::mpeg2Mpg(), {320, 240}}, {media::ntsc(), {160, 120}},
        {keyEverySecond(), {160, 120}}, {widePixels(), {320, 120}},
    };
    for (const auto& clip : clips) {
        TFFDecoder d;
        ASSERT_TRUE(d.openSource(clip.path)) << d.lastError().toStdString();
        const qint64 duration = d.fileInfo().duration;
        ASSERT_GT(duration, 0);
        for (const qint64 t : {qint64(0), duration / 3, duration / 2, duration - 40000, duration}) {
            SCOPED_TRACE(clip.path.toStdString() + " at " + std::to_string(t));
            QImage img;
            ASSERT_TRUE(seekAndDecode(d, t, img)) << d.lastError().toStdString();
            EXPECT_EQ(img.size(), clip.size);
            EXPECT_TRUE(img.format() == QImage::Format_RGB32 || img.format() == QImage::Format_RGB888);
            EXPECT_TRUE(hasColours(img));
            EXPECT_GE(d.frameTime(), 0);
            EXPECT_LE(d.frameTime(), duration);
        }
    }
}

// Which picture comes first after a seek, on a clip with a key frame at
// every whole second.
TEST(DecoderPreview, SeekModesChooseTheKeyFrame) {
    const struct {
        qint64 t;
        int flags;
        qint64 expected; // time of the first picture, microseconds
    } rows[] = {
        {2'500'000, TFFDecoder::SeekBackward, 2'000'000},
        {2'000'000, TFFDecoder::SeekBackward, 2'000'000},
        {0, TFFDecoder::SeekBackward, 0},
        {9'960'000, TFFDecoder::SeekBackward, 9'000'000},
        {2'500'000, TFFDecoder::SeekNone, 3'000'000},
        {2'000'000, TFFDecoder::SeekNone, 2'000'000},
        {400'000, TFFDecoder::SeekNone, 1'000'000},
    };
    TFFDecoder d;
    ASSERT_TRUE(d.openSource(keyEverySecond())) << d.lastError().toStdString();
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.t) + " flags " + std::to_string(row.flags));
        ASSERT_TRUE(d.seekTo(row.t, row.flags)) << d.lastError().toStdString();
        ASSERT_TRUE(d.decodeNextFrame()) << d.lastError().toStdString();
        EXPECT_NEAR(d.frameTime(), row.expected, 1000);
    }
    // No key frame at or after the last one: the seek fails and says why.
    EXPECT_FALSE(d.seekTo(9'500'000, TFFDecoder::SeekNone));
    EXPECT_FALSE(d.lastError().isEmpty());
}

// Reading on to the end gives every picture once, in order, then false; the
// decoder can seek and decode again afterwards.
TEST(DecoderPreview, DecodesToTheEndAndStartsOver) {
    TFFDecoder d;
    ASSERT_TRUE(d.openSource(keyEverySecond()));
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(d.seekTo(0, TFFDecoder::SeekBackward));
        int pictures = 0;
        qint64 last = -1;
        while (d.decodeNextFrame()) {
            EXPECT_GT(d.frameTime(), last);
            last = d.frameTime();
            ++pictures;
        }
        EXPECT_EQ(pictures, 250);
        EXPECT_NEAR(last, 9'960'000, 1000);
        EXPECT_TRUE(d.lastError().isEmpty()) << d.lastError().toStdString();
        EXPECT_FALSE(d.decodeNextFrame());
        QImage img;
        EXPECT_FALSE(d.frameToBitmap(img)); // no picture is held after the end
    }
}

// The RGB image carries the picture's colours in the right channels, opaque
// also where the source has transparency.
TEST(DecoderPreview, ConvertsColoursFaithfully) {
    const struct {
        QString path;
        QRgb colour;
    } rows[] = {
        {media::fixture("colour_3060c0.mp4",
                        {"-f", "lavfi", "-i", "color=c=0x3060C0:size=160x120:duration=1", "-c:v", "libx264",
                         "-preset", "ultrafast", "-pix_fmt", "yuv420p"}),
         qRgb(0x30, 0x60, 0xc0)},
        {media::fixture("colour_hd_c03060.mp4",
                        {"-f", "lavfi", "-i", "color=c=0xC03060:size=1280x720:duration=0.2", "-c:v",
                         "libx264", "-preset", "ultrafast", "-vf",
                         "scale=out_color_matrix=bt709,format=yuv420p", "-colorspace", "bt709"}),
         qRgb(0xc0, 0x30, 0x60)},
        {media::fixture("translucent_red.png", {"-f", "lavfi", "-i", "color=c=red@0.5:size=32x24",
                                                "-frames:v", "1", "-update", "1", "-pix_fmt", "rgba"}),
         qRgb(0xff, 0, 0)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        TFFDecoder d;
        ASSERT_TRUE(d.openSource(row.path)) << d.lastError().toStdString();
        ASSERT_TRUE(d.decodeNextFrame());
        QImage img;
        ASSERT_TRUE(d.frameToBitmap(img));
        const QRgb p = img.pixel(img.width() / 2, img.height() / 2);
        EXPECT_EQ(qAlpha(p), 255);
        EXPECT_NEAR(qRed(p), qRed(row.colour), 6);
        EXPECT_NEAR(qGreen(p), qGreen(row.colour), 6);
        EXPECT_NEAR(qBlue(p), qBlue(row.colour), 6);
    }
}

TEST(DecoderPreview, WithoutAVideoStreamNoPictureComes) {
    TFFDecoder d;
    ASSERT_TRUE(d.openSource(media::audioOnlyMp3()));
    EXPECT_FALSE(d.decodeNextFrame());
    EXPECT_FALSE(d.lastError().isEmpty());
    // Asking for the sound stream's pictures is refused outright.
    EXPECT_THROW(d.decodeNextFrame(d.audioStreamIndex()), EEngineError);
    EXPECT_TRUE(d.lastError().contains("not a video stream")) << d.lastError().toStdString();
}

// A file whose picture data is destroyed opens (the container is intact) but
// decoding fails outright, with the reason in lastError.
TEST(DecoderPreview, DamagedPictureDataRaisesAnError) {
    const QString path = media::tempDir() + "/damaged.mp4";
    QFile src(media::silentVideo());
    ASSERT_TRUE(src.open(QIODevice::ReadOnly));
    QByteArray bytes = src.readAll();
    const qsizetype mdat = bytes.indexOf("mdat");
    const qsizetype moov = bytes.indexOf("moov");
    ASSERT_GT(mdat, 0);
    ASSERT_GT(moov, mdat); // the index follows the data
    std::fill(bytes.begin() + mdat + 4, bytes.begin() + moov - 4, char(0xab));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();

    TFFDecoder d;
    ASSERT_TRUE(d.openSource(path)) << d.lastError().toStdString();
    ASSERT_TRUE(d.seekTo(0, TFFDecoder::SeekBackward));
    EXPECT_THROW(d.decodeNextFrame(), EEngineError);
    EXPECT_TRUE(d.lastError().contains("Invalid data")) << d.lastError().toStdString();
    QImage img;
    EXPECT_FALSE(d.frameToBitmap(img));
}

} // namespace
