// Opening sources with the in-process decoder: the stream facts it reports,
// the description text, refused inputs and literal file names.
#include "engine/decoder.h"
#include "support/media.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ffprobe's number texts ("2.000000", "837568") as integers of the unit given.
qint64 probedMicroseconds(const QJsonObject& o, const char* key) {
    bool ok = false;
    const double s = o.value(key).toString().toDouble(&ok);
    return ok ? qRound64(s * 1e6) : -1;
}
qint64 probedInteger(const QJsonObject& o, const char* key) {
    bool ok = false;
    const qint64 v = o.value(key).toString().toLongLong(&ok);
    return ok ? v : -1;
}

// What a decoder that holds nothing reports.
void expectNothingHeld(const TFFDecoder& d) {
    EXPECT_FALSE(d.isOpen());
    EXPECT_EQ(d.videoStreamIndex(), -1);
    EXPECT_EQ(d.audioStreamIndex(), -1);
    EXPECT_EQ(d.videoStreamCount(), -1);
    EXPECT_EQ(d.audioStreamCount(), -1);
    EXPECT_EQ(d.fileSize(), -1);
    EXPECT_TRUE(d.infoText().isEmpty());
    EXPECT_EQ(d.fileInfo().duration, -1);
    EXPECT_TRUE(d.fileInfo().fileName.isEmpty());
    const TVideoStreamInfo v = d.videoInfo();
    EXPECT_EQ(v.frameRateNum, 0);
    EXPECT_EQ(v.frameRateDen, 1);
    EXPECT_EQ(v.width, -1);
    const TAudioStreamInfo a = d.audioInfo();
    EXPECT_EQ(a.sampleRate, -1);
    EXPECT_EQ(a.channels, -1);
    EXPECT_EQ(a.bitRate, -1);
}

struct ProbeCase {
    const char* label;
    QString (*clip)();
    const char* formatName;
    const char* videoCodec; // nullptr: no video stream
    int width, height, rateNum, rateDen;
    const char* audioCodec; // nullptr: no audio stream
    int sampleRate, channels;
};

const ProbeCase probeCases[] = {
    {"h264_aac_mp4", media::h264Aac, "mov,mp4,m4a,3gp,3g2,mj2", "h264", 320, 240, 25, 1, "aac", 44100, 2},
    {"mpeg2_mpg", media::mpeg2Mpg, "mpeg", "mpeg2video", 320, 240, 25, 1, "mp2", 44100, 1},
    {"ntsc_rate", media::ntsc, "mov,mp4,m4a,3gp,3g2,mj2", "h264", 160, 120, 30000, 1001, nullptr, 0, 0},
    {"audio_mp3", media::audioOnlyMp3, "mp3", nullptr, 0, 0, 0, 0, "mp3", 44100, 1},
    {"audio_only_mpg", media::audioOnlyMpg, "mpeg", nullptr, 0, 0, 0, 0, "mp2", 44100, 1},
};

class DecoderProbe : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(DecoderProbe, ReportsTheFactsFfprobeSees) {
    const ProbeCase& c = GetParam();
    const QString path = c.clip();
    ASSERT_FALSE(path.isEmpty());
    const QJsonObject probed = media::probe(path);
    const QJsonObject format = probed.value("format").toObject();

    TFFDecoder d;
    ASSERT_TRUE(d.openSource(path)) << d.lastError().toStdString();
    EXPECT_TRUE(d.lastError().isEmpty());
    EXPECT_TRUE(d.isOpen());
    EXPECT_EQ(d.fileSize(), QFileInfo(path).size());

    const TFileStreamInfo f = d.fileInfo();
    EXPECT_EQ(f.fileName, path);
    EXPECT_EQ(f.formatName, c.formatName);
    EXPECT_EQ(f.streamCount, probed.value("streams").toArray().size());
    EXPECT_NEAR(f.duration, probedMicroseconds(format, "duration"), 1);
    EXPECT_EQ(f.bitRate, probedInteger(format, "bit_rate"));
    EXPECT_GT(f.bitRate, 0);

    EXPECT_EQ(d.videoStreamCount(), media::probeStreamCount(path, "video"));
    EXPECT_EQ(d.audioStreamCount(), media::probeStreamCount(path, "audio"));

    const TVideoStreamInfo v = d.videoInfo();
    if (c.videoCodec) {
        const QJsonObject s = media::probeFirstStream(path, "video");
        EXPECT_EQ(d.videoStreamIndex(), s.value("index").toInt());
        EXPECT_EQ(v.streamIndex, d.videoStreamIndex());
        EXPECT_EQ(v.codecName, c.videoCodec);
        EXPECT_EQ(v.width, c.width);
        EXPECT_EQ(v.height, c.height);
        EXPECT_EQ(v.frameRateNum, c.rateNum);
        EXPECT_EQ(v.frameRateDen, c.rateDen);
        EXPECT_EQ(v.pixelFormat, "yuv420p");
        EXPECT_NEAR(v.duration, probedMicroseconds(s, "duration"), 1);
        EXPECT_GT(v.duration, 0);
        EXPECT_EQ(v.bitRate, s.contains("bit_rate") ? probedInteger(s, "bit_rate") : -1);
    } else {
        EXPECT_EQ(d.videoStreamIndex(), -1);
        EXPECT_EQ(v.streamIndex, -1);
        EXPECT_EQ(v.width, -1);
        EXPECT_EQ(v.frameRateNum, 0);
        EXPECT_EQ(v.frameRateDen, 1);
    }

    const TAudioStreamInfo a = d.audioInfo();
    if (c.audioCodec) {
        const QJsonObject s = media::probeFirstStream(path, "audio");
        EXPECT_EQ(d.audioStreamIndex(), s.value("index").toInt());
        EXPECT_EQ(a.codecName, c.audioCodec);
        EXPECT_EQ(a.sampleRate, c.sampleRate);
        EXPECT_EQ(a.channels, c.channels);
        EXPECT_EQ(a.bitRate, probedInteger(s, "bit_rate"));
        EXPECT_GT(a.bitRate, 0);
    } else {
        EXPECT_EQ(d.audioStreamIndex(), -1);
        EXPECT_EQ(a.sampleRate, -1);
        EXPECT_EQ(a.channels, -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Clips, DecoderProbe, ::testing::ValuesIn(probeCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The description is searched, lower-cased, for codec names; it must name
// the file and every stream's codec, and carry no numbers that could be
// mistaken for one.
TEST(DecoderInfoText, NamesTheFileAndEveryStreamCodec) {
    const QString xvid = media::fixture(
        "xvid_tagged.avi", {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=1", "-f", "lavfi",
                            "-i", "sine=duration=1", "-c:v", "mpeg4", "-vtag", "XVID", "-c:a", "libmp3lame"});
    const struct {
        QString path;
        QStringList present;
        QStringList absent;
    } rows[] = {
        {media::h264Aac(), {"h264", "aac", "264"}, {"mpeg4", "xvid", "mp3", "wmv"}},
        {media::mpeg2Mpg(), {"mpeg2video", "mp2"}, {"264", "mpeg4", "mp3"}},
        {media::audioOnlyMp3(), {"mp3"}, {"264", "video"}},
        {xvid, {"mpeg4", "xvid", "mp3"}, {"264"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        TFFDecoder d;
        ASSERT_TRUE(d.openSource(row.path)) << d.lastError().toStdString();
        const QString text = d.infoText();
        EXPECT_TRUE(text.contains(row.path)) << text.toStdString();
        EXPECT_GE(text.count('\n'), 1 + d.fileInfo().streamCount);
        // Searched without the file name, whose folder may hold anything.
        const QString body = QString(text).remove(row.path).toLower();
        for (const QString& s : row.present)
            EXPECT_TRUE(body.contains(s)) << s.toStdString() << " missing in\n" << text.toStdString();
        for (const QString& s : row.absent)
            EXPECT_FALSE(body.contains(s)) << s.toStdString() << " found in\n" << text.toStdString();
    }
}

// A PNG whose header claims width x height pixels, followed by a few bytes
// of picture data: tiny on disk, gigabytes once decoded.
QByteArray pngClaiming(quint32 width, quint32 height) {
    auto be32 = [](QByteArray& b, quint32 v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            b.append(char((v >> shift) & 0xff));
    };
    auto crc32 = [](const QByteArray& data) {
        quint32 c = 0xffffffffu;
        for (const char ch : data) {
            c ^= quint8(ch);
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
        }
        return c ^ 0xffffffffu;
    };
    auto chunk = [&](QByteArray& out, const char* type, const QByteArray& data) {
        be32(out, quint32(data.size()));
        const QByteArray body = QByteArray(type) + data;
        out += body;
        be32(out, crc32(body));
    };
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr;
    be32(ihdr, width);
    be32(ihdr, height);
    ihdr += QByteArray("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, no interlace
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", qCompress(QByteArray(64, '\0')).mid(4)); // zlib stream without Qt's length
    chunk(png, "IEND", {});
    return png;
}

bool writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Every refused input fails with a reason and leaves nothing held, also when
// a good file was open before.
TEST(DecoderRefuses, BadInputWithAReasonAndHoldsNothing) {
    const QString dir = media::tempDir();
    const QString fifo = dir + "/stream.mp4";
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(writeFile(dir + "/notes.avi", "just some text, not a video\n"));
    ASSERT_TRUE(writeFile(dir + "/empty.mp4", {}));
    const QByteArray hugePng = pngClaiming(16000, 16000);
    ASSERT_LT(hugePng.size(), 300);
    ASSERT_TRUE(writeFile(dir + "/huge.png", hugePng));
    // A raw video stream whose header declares the size: the container
    // states it, no decoding is needed to see it is too large.
    ASSERT_TRUE(writeFile(dir + "/huge.y4m", "YUV4MPEG2 W9000 H9000 F25:1 Ip A1:1 Cmono\nFRAME\n0123"));
    QDir().mkpath(dir + "/folder.mp4");

    const struct {
        QString path;
        const char* reason; // a part of lastError
    } rows[] = {
        {dir + "/missing.mp4", "No such file"},
        {dir + "/notes.avi", "Invalid data"},
        {dir + "/empty.mp4", "Invalid data"},
        {fifo, "Not a regular file"},
        {dir + "/folder.mp4", "Not a regular file"},
        {dir + "/huge.png", "16000x16000"},
        {dir + "/huge.y4m", "9000x9000"},
        {QString(), "No file name"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        TFFDecoder d;
        ASSERT_TRUE(d.openSource(media::h264Aac()));
        // Run the open apart, so that an open that blocks fails the test
        // instead of hanging it; a writer on the FIFO then frees it.
        auto result = std::async(std::launch::async, [&] { return d.openSource(row.path); });
        if (result.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << "openSource blocked";
            ::close(::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK));
        }
        EXPECT_FALSE(result.get());
        EXPECT_FALSE(d.lastError().isEmpty());
        EXPECT_TRUE(d.lastError().contains(row.reason)) << d.lastError().toStdString();
        expectNothingHeld(d);

        // Nothing to seek in or decode from.
        EXPECT_FALSE(d.seekTo(0, TFFDecoder::SeekBackward));
        EXPECT_FALSE(d.decodeNextFrame());
        QImage img;
        EXPECT_FALSE(d.frameToBitmap(img));
    }
}

TEST(DecoderFormat, ANamedFormatIsUsedOrRefused) {
    const struct {
        QString path;
        const char* format;
        bool opens;
        const char* formatName; // or a part of lastError
    } rows[] = {
        {media::mpeg2Mpg(), "mpeg", true, "mpeg"},
        {media::h264Aac(), "mp4", true, "mov,mp4,m4a,3gp,3g2,mj2"},
        {media::h264Aac(), "no_such_format", false, "Unknown format: no_such_format"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.format);
        TFFDecoder d;
        EXPECT_EQ(d.openSource(row.path, row.format), row.opens);
        if (row.opens) {
            EXPECT_EQ(d.fileInfo().formatName, row.formatName);
            EXPECT_GE(d.videoStreamIndex(), 0);
        } else {
            EXPECT_TRUE(d.lastError().contains(row.formatName)) << d.lastError().toStdString();
            expectNothingHeld(d);
        }
    }
}

TEST(DecoderClose, ReleasesTheSource) {
    TFFDecoder d;
    expectNothingHeld(d);
    ASSERT_TRUE(d.openSource(media::h264Aac()));
    d.closeSource();
    expectNothingHeld(d);
}

// File names are taken literally: no option, protocol or image pattern is
// read out of them.
TEST(DecoderNames, AreTakenLiterally) {
    const QString dir = media::tempDir();
    const QString clip = media::h264Aac();
    const QString picture = media::fixture(
        "testsrc_64x48.png", {"-f", "lavfi", "-i", "testsrc2=size=64x48", "-frames:v", "1", "-update", "1"});
    const struct {
        QString name;
        QString source;
    } rows[] = {
        {"-y.mp4", clip},           {"100%.mp4", clip},       {"clip%d.mp4", clip},
        {"file:clip.mp4", clip},    {"a b  c.mp4", clip},     {"Übung 日本語.mp4", clip},
        {"frame%03d.png", picture}, {"frame%d.png", picture}, {"http:x.png", picture},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        const QString path = dir + "/" + row.name;
        ASSERT_TRUE(QFile::copy(row.source, path));
        TFFDecoder d;
        ASSERT_TRUE(d.openSource(path)) << d.lastError().toStdString();
        EXPECT_EQ(d.fileSize(), QFileInfo(row.source).size());
        EXPECT_GE(d.videoStreamIndex(), 0);
        // A picture comes, and again after going back to the start.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(d.seekTo(0, TFFDecoder::SeekBackward)) << d.lastError().toStdString();
            ASSERT_TRUE(d.decodeNextFrame()) << d.lastError().toStdString();
            QImage img;
            ASSERT_TRUE(d.frameToBitmap(img));
            EXPECT_EQ(img.size(), QSize(d.videoInfo().width, d.videoInfo().height));
        }
    }
    // The same names relative to the current folder, where a leading '-'
    // or a "name:" could pass for an option or a protocol.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir));
    TFFDecoder d;
    EXPECT_TRUE(d.openSource("-y.mp4")) << d.lastError().toStdString();
    EXPECT_TRUE(d.openSource("file:clip.mp4")) << d.lastError().toStdString();
    EXPECT_TRUE(d.openSource("http:x.png")) << d.lastError().toStdString();
    QDir::setCurrent(before);
}

} // namespace
