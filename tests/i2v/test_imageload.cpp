// The guarded image loader: every listed format reads with its size and
// colour, sizes come from the header, and what must be refused is refused
// (a FIFO, a folder, a header declaring a huge picture, damaged data, WMF).

#include "media/imageload.h"

#include "support/media.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// One picture of w x h in a plain colour, written by ffmpeg as name.
QString colourPicture(const QString& name, const QString& colour, int w, int h, const QString& pixFmt = {}) {
    // The colour source makes a single w x h frame converted to rgb24, and ffmpeg chooses the
    // written format from the extension of name.
    QStringList args{"-f",        "lavfi",
                     "-i",        QStringLiteral("color=c=%1:s=%2x%3,format=rgb24").arg(colour).arg(w).arg(h),
                     "-frames:v", "1"};
    // Placed after the input options, -pix_fmt sets the pixel layout of the written picture: pal8
    // gives the paletted PCX case and gray gives the grey PGM.
    if (!pixFmt.isEmpty())
        args << "-pix_fmt" << pixFmt;
    return media::fixture(name, args);
}

// Returns the peak resident size of this process, which Linux getrusage reports in kilobytes. A
// peak can only rise, so the difference between two readings measures new growth.
long maxRssKb() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

// Computes a bitwise CRC-32 with the reflected polynomial that PNG uses. 0u - (c & 1u) is all ones
// when the low bit is set and zero otherwise, so the polynomial is XORed in only in that case,
// with no branch.
quint32 crc32Of(const QByteArray& bytes) {
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        c ^= static_cast<unsigned char>(ch);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

// Builds one PNG chunk: a four-byte big-endian length of the data alone, then type and data, then
// a CRC over type and data but not over the length.
QByteArray pngChunk(const char* type, const QByteArray& data) {
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(data.size()), out.data());
    const QByteArray body = QByteArray(type, 4) + data;
    out += body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32Of(body), crc.data());
    return out + crc;
}

// A valid PNG signature and header declaring w x h RGBA, with a tiny body.
QByteArray pngDeclaring(quint32 w, quint32 h) {
    // Width and height go big-endian into the first eight bytes; the compression, filter and
    // interlace bytes stay zero.
    QByteArray ihdr(13, '\0');
    qToBigEndian(w, ihdr.data());
    qToBigEndian(h, ihdr.data() + 4);
    ihdr[8] = 8;                                                       // bit depth
    ihdr[9] = 6;                                                       // RGBA
    const QByteArray idat = QByteArray::fromHex("789c63000000010001"); // zlib of one zero byte
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", idat) +
           pngChunk("IEND", {});
}

// A PCX header (RLE, 8 bits, one plane) declaring w x h, with a short body.
QByteArray pcxDeclaring(quint16 w, quint16 h) {
    // Builds a 128-byte header with every unset field zero, followed by 64 zero bytes, far fewer
    // than a 16000-wide picture would need.
    QByteArray head(128, '\0');
    head[0] = 0x0A;
    head[1] = 5;
    head[2] = 1;
    head[3] = 8;
    // The window start stays zero, so storing w - 1 and h - 1 as the end declares w x h; for 16000
    // the stored value is 15999.
    qToLittleEndian<quint16>(w - 1, head.data() + 8);
    qToLittleEndian<quint16>(h - 1, head.data() + 10);
    head[65] = 3; // planes
    qToLittleEndian<quint16>(w, head.data() + 66);
    return head + QByteArray(64, '\0');
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

struct FormatCase {
    const char* name;
    const char* pixFmt;
};

} // namespace

// Each case writes the same colour at 37 x 21, then checks the decoded size, the centre pixel (18,
// 10) and the size read from the header alone.
TEST(ImageLoad, EveryListedFormatReadsWithItsSizeAndColour) {
    const FormatCase cases[] = {
        {"blue.png", ""},  {"blue.jpg", ""}, {"blue.jpeg", ""}, {"blue.gif", ""},      {"blue.bmp", ""},
        {"blue.tiff", ""}, {"blue.tga", ""}, {"blue.ppm", ""},  {"blue.pam", ""},      {"blue.sgi", ""},
        {"blue.pcx", ""},  {"blue.ras", ""}, {"blue.j2k", ""},  {"blue8.pcx", "pal8"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = colourPicture(QStringLiteral("il_") + c.name, "0x2449AA", 37, 21, c.pixFmt);
        ASSERT_FALSE(path.isEmpty());
        const ImageLoad loaded = loadImage(path);
        ASSERT_TRUE(loaded.ok()) << loaded.error.toStdString();
        EXPECT_EQ(loaded.image.size(), QSize(37, 21));
        // The tolerance of 12 per channel also leaves room for lossy JPEG and JPEG 2000.
        const QColor px = loaded.image.pixelColor(18, 10);
        // A colour the GIF palette holds exactly (3-3-2 levels).
        EXPECT_NEAR(px.red(), 0x24, 12);
        EXPECT_NEAR(px.green(), 0x49, 12);
        EXPECT_NEAR(px.blue(), 0xAA, 12);
        EXPECT_EQ(readImageSize(path).size, QSize(37, 21));
    }
    // Grey maps keep their level.
    const QString pgm = colourPicture("il_grey.pgm", "0x808080", 9, 7, "gray");
    const ImageLoad grey = loadImage(pgm);
    ASSERT_TRUE(grey.ok()) << grey.error.toStdString();
    EXPECT_NEAR(qGray(grey.image.pixel(4, 3)), 0x80, 3);
}

// Each picture is copied under the other format's extension; the red and green checks show that
// each one was decoded by its contents.
TEST(ImageLoad, ContentsDecideOverAMisleadingExtension) {
    const QString dir = media::tempDir();
    const QString pcx = colourPicture("il_ext.pcx", "red", 12, 10);
    const QString png = colourPicture("il_ext.png", "lime", 12, 10);
    ASSERT_TRUE(QFile::copy(pcx, dir + "/really_pcx.jpg"));
    ASSERT_TRUE(QFile::copy(png, dir + "/really_png.pcx"));
    const ImageLoad a = loadImage(dir + "/really_pcx.jpg");
    ASSERT_TRUE(a.ok()) << a.error.toStdString();
    EXPECT_GT(a.image.pixelColor(5, 5).red(), 240);
    const ImageLoad b = loadImage(dir + "/really_png.pcx");
    ASSERT_TRUE(b.ok()) << b.error.toStdString();
    EXPECT_GT(b.image.pixelColor(5, 5).green(), 240);
}

TEST(ImageLoad, TallNarrowPictureSizeFromTheHeader) {
    const QString path = colourPicture("il_16x8000.png", "white", 16, 8000);
    const ImageSize s = readImageSize(path);
    ASSERT_TRUE(s.ok()) << s.error.toStdString();
    EXPECT_EQ(s.size, QSize(16, 8000));
}

TEST(ImageLoad, HeadersDeclaringHugePicturesAreRefusedWithoutAllocating) {
    const QString dir = media::tempDir();
    const QString png = dir + "/huge.png";
    const QString pcx = dir + "/huge.pcx";
    ASSERT_TRUE(writeFile(png, pngDeclaring(16000, 16000)));
    ASSERT_TRUE(writeFile(pcx, pcxDeclaring(16000, 16000)));
    // The file is under 300 bytes while declaring 16000 x 16000, so any refusal can only come from
    // reading the header.
    EXPECT_LT(QFileInfo(png).size(), 300);

    // Measured after both files are written, so only the loads below count toward the difference.
    const long before = maxRssKb();
    for (const QString& path : {png, pcx}) {
        SCOPED_TRACE(path.toStdString());
        const ImageLoad loaded = loadImage(path);
        EXPECT_FALSE(loaded.ok());
        EXPECT_FALSE(readImageSize(path).ok());
    }
    // The refusal message names the declared size.
    EXPECT_TRUE(loadImage(png).error.contains("16000 x 16000")) << loadImage(png).error.toStdString();
    // A decoded 16000 x 16000 picture would take 1 GB; the peak stays flat.
    EXPECT_LT(maxRssKb() - before, 64 * 1024);
}

TEST(ImageLoad, WhatIsNotARegularReadablePictureFails) {
    const QString dir = media::tempDir();
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + "/x.jpg").constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir).mkdir("folder.png"));
    ASSERT_TRUE(writeFile(dir + "/garbage.png", QByteArray("\x89PNG\r\n\x1a\nnot really a png at all", 32)));
    QByteArray cut;
    {
        QFile f(colourPicture("il_cut.jpg", "red", 64, 64));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Keeps only the first 40 bytes of a valid JPEG, giving a stream that is cut short.
        cut = f.read(40);
    }
    ASSERT_TRUE(writeFile(dir + "/cut.jpg", cut));
    // Fixed bytes are written under the .wmf and .sgi names; the test checks only that these files
    // are refused.
    ASSERT_TRUE(writeFile(dir + "/drawing.wmf", QByteArray::fromHex("d7cdc69a0000") + QByteArray(60, 'x')));
    ASSERT_TRUE(writeFile(dir + "/broken.sgi", QByteArray::fromHex("01da0001000300ff00ff0003")));
    // An empty file; missing.png, checked below, is never created.
    ASSERT_TRUE(writeFile(dir + "/empty.pcx", QByteArray()));

    // The FIFO has no writer: a reader that opened it plainly would wait forever.
    for (const char* name : {"x.jpg", "folder.png", "garbage.png", "cut.jpg", "drawing.wmf", "broken.sgi",
                             "empty.pcx", "missing.png"}) {
        SCOPED_TRACE(name);
        const ImageLoad loaded = loadImage(dir + "/" + name);
        EXPECT_FALSE(loaded.ok());
        EXPECT_FALSE(loaded.error.isEmpty());
        EXPECT_FALSE(readImageSize(dir + "/" + name).ok());
    }
    // The FIFO is refused for its file type, as this message shows.
    EXPECT_TRUE(loadImage(dir + "/x.jpg").error.contains("Not a regular file"));
}
