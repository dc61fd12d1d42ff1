// Writing and reading back pictures in each of the twelve image formats, as
// another reader (ffprobe) sees the files.
#include "media/imagesave.h"

#include "common/extlists.h"
#include "support/media.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Four quadrants of clearly different colours, odd sizes.
QImage quadrants(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    const QRgb colours[4] = {qRgb(220, 30, 30), qRgb(30, 200, 40), qRgb(30, 40, 210), qRgb(240, 240, 60)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, colours[(x >= w / 2) + 2 * (y >= h / 2)]);
    return img;
}

bool near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

int grey(QRgb c) {
    return qGray(c);
}

TEST(ImageSave, EveryFormatIsWrittenAndReadBack) {
    const struct {
        const char* ext;
        const char* codec; // as ffprobe names the file's picture
        bool greyOnly;
    } rows[] = {
        {"jpg", "mjpeg", false}, {"jpeg", "mjpeg", false}, {"gif", "gif", false},   {"bmp", "bmp", false},
        {"png", "png", false},   {"pcx", "pcx", false},    {"tiff", "tiff", false}, {"tga", "targa", false},
        {"pgm", "pgm", true},    {"ppm", "ppm", false},    {"pam", "pam", false},   {"sgi", "sgi", false},
    };
    // Every item the pages offer has a row.
    ASSERT_EQ(splitExtList(imageExts).size(), std::size(rows));
    const QString dir = media::tempDir();
    const QImage source = quadrants(37, 21);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ext);
        // Upper-case extensions are written the same way.
        const QString path = dir + "/picture." + QString(row.ext).toUpper();
        QString error;
        ASSERT_TRUE(saveImageFile(source, path, &error)) << error.toStdString();
        const QJsonObject stream = media::probeFirstStream(path, "video");
        EXPECT_EQ(stream.value("codec_name").toString(), row.codec);
        EXPECT_EQ(stream.value("width").toInt(), 37);
        EXPECT_EQ(stream.value("height").toInt(), 21);

        const QImage back = readImageFile(path, &error);
        ASSERT_FALSE(back.isNull()) << error.toStdString();
        ASSERT_EQ(back.size(), source.size());
        // The middle of each quadrant keeps its colour; PGM keeps grey levels
        // in the same order of brightness (the writer picks its own weights).
        const QPoint middles[4] = {QPoint(8, 5), QPoint(28, 5), QPoint(8, 16), QPoint(28, 16)};
        for (int i = 0; i < 4; ++i) {
            const QRgb want = source.pixel(middles[i]);
            const QRgb got = back.pixel(middles[i]);
            if (!row.greyOnly) {
                EXPECT_TRUE(near(got, want, 40)) << i << " got " << std::hex << got;
                continue;
            }
            EXPECT_TRUE(qRed(got) == qGreen(got) && qGreen(got) == qBlue(got)) << i;
            for (int k = 0; k < i; ++k)
                EXPECT_EQ(grey(got) < grey(back.pixel(middles[k])),
                          grey(want) < grey(source.pixel(middles[k])))
                    << i << " vs " << k;
        }
    }
}

TEST(ImageSave, ReplacesAnExistingFile) {
    const QString path = media::tempDir() + "/old.pcx";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    ASSERT_TRUE(saveImageFile(quadrants(8, 6), path));
    EXPECT_EQ(readImageFile(path).size(), QSize(8, 6));
}

TEST(ImageSave, FailuresAreReported) {
    const QString dir = media::tempDir();
    QString error;
    EXPECT_FALSE(saveImageFile(QImage(), dir + "/a.png", &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(saveImageFile(quadrants(4, 4), dir + "/a.xyz", &error));
    EXPECT_FALSE(error.isEmpty());
    for (const char* ext : {"png", "sgi"}) {
        error.clear();
        EXPECT_FALSE(saveImageFile(quadrants(4, 4), dir + "/missing/a." + ext, &error)) << ext;
        EXPECT_FALSE(error.isEmpty()) << ext;
    }
    // A file that is no picture reads as nothing.
    const QString bad = dir + "/bad.pam";
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("P7\nrubbish");
    f.close();
    error.clear();
    EXPECT_TRUE(readImageFile(bad, &error).isNull());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(readImageFile(dir + "/none.png").isNull());
}

} // namespace
