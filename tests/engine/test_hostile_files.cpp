// Files are data, never instructions: text files given a media name that
// name other files or addresses (playlists, manifests, session descriptions,
// concat lists) are refused at once by the decoder and by the engine, open
// nothing and connect nowhere; real containers still load and convert.
#include "engine/decoder.h"
#include "engine/encoder.h"

#include "support/media.h"
#include "test_encoder_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace enctest;

namespace {

bool writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

qint64 residentBytes() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : -1;
}

int openDescriptors() {
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size());
}

struct Crafted {
    const char* name;
    QByteArray text;
    const char* kind; // a part of the refusal
};

// The crafted files; %PORT% is the listener's port, %MEDIA% a real clip.
std::vector<Crafted> craftedFiles(quint16 port, const QString& media) {
    std::vector<Crafted> rows = {
        {"hls_remote.mp4",
         "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:2.0,\n"
         "http://127.0.0.1:%PORT%/seg0.ts\n#EXT-X-ENDLIST\n",
         "is a playlist"},
        {"hls_local.mp4", "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n%MEDIA%\n#EXT-X-ENDLIST\n",
         "is a playlist"},
        {"hls_file_url.mp4",
         "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\nfile://%MEDIA%\n#EXT-X-ENDLIST\n", "is a playlist"},
        {"hls_key.mp4",
         "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXT-X-KEY:METHOD=AES-128,URI=\"http://127.0.0.1:%PORT%/key\"\n"
         "#EXTINF:2.0,\n%MEDIA%\n#EXT-X-ENDLIST\n",
         "is a playlist"},
        {"hls_self.mp4", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nhls_self.mp4\n", "is a playlist"},
        {"dash.mp4",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" "
         "profiles=\"urn:mpeg:dash:profile:isoff-live:2011\" type=\"static\" "
         "mediaPresentationDuration=\"PT2S\" minBufferTime=\"PT1S\">\n"
         "<BaseURL>http://127.0.0.1:%PORT%/</BaseURL>\n<Period><AdaptationSet mimeType=\"video/mp4\">"
         "<Representation id=\"1\" bandwidth=\"1000\"><SegmentTemplate media=\"s$Number$.m4s\" "
         "initialization=\"init.mp4\" duration=\"1\"/></Representation></AdaptationSet></Period></MPD>\n",
         "is a streaming manifest"},
        {"sdp.mp4",
         "v=0\no=- 0 0 IN IP4 127.0.0.1\ns=session\nc=IN IP4 239.255.12.42\nt=0 0\n"
         "m=video %PORT% RTP/AVP 96\na=rtpmap:96 H264/90000\n",
         "is a session description"},
        {"ffconcat_self.mp4", "ffconcat version 1.0\nfile ffconcat_self.mp4\nfile ffconcat_self.mp4\n",
         "is a playlist"},
        {"ffconcat_remote.mp4", "ffconcat version 1.0\nfile http://127.0.0.1:%PORT%/x.mp4\n",
         "is a playlist"},
    };
    for (Crafted& row : rows)
        row.text.replace("%PORT%", QByteArray::number(port)).replace("%MEDIA%", media.toUtf8());
    return rows;
}

class HostileFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                ++connections;
                s->deleteLater();
            }
        });
        dir = media::tempDir();
        clip = media::h264Aac();
        ASSERT_FALSE(clip.isEmpty());
        for (const Crafted& row : craftedFiles(server.serverPort(), clip))
            ASSERT_TRUE(writeFile(dir + "/" + row.name, row.text));
    }
    // No connection reached the listener, also none still waiting.
    void expectNoConnection() {
        media::waitUntil([] { return false; }, 200);
        EXPECT_FALSE(server.waitForNewConnection(100));
        EXPECT_EQ(connections, 0);
    }

    QTcpServer server;
    int connections = 0;
    QString dir;
    QString clip;
};

TEST_F(HostileFiles, AreRefusedByTheDecoderAtOnceWithTheirKind) {
    const int descriptors = openDescriptors();
    qint64 resident = -1;
    TFFDecoder d;
    // Round 0 holds a good file before each refusal, and it is let go; the
    // later rounds measure memory, which each refusal would add to.
    for (int round = 0; round < 4; ++round) {
        if (round == 1)
            resident = residentBytes();
        for (const Crafted& row : craftedFiles(server.serverPort(), clip)) {
            SCOPED_TRACE(row.name);
            if (round == 0) {
                ASSERT_TRUE(d.openSource(clip));
            }
            QElapsedTimer timer;
            timer.start();
            EXPECT_FALSE(d.openSource(dir + "/" + row.name));
            EXPECT_LT(timer.elapsed(), 1000);
            EXPECT_TRUE(d.lastError().contains(row.kind)) << d.lastError().toStdString();
            EXPECT_TRUE(d.lastError().contains(row.name)) << d.lastError().toStdString();
            EXPECT_TRUE(d.lastError().endsWith("not a media file")) << d.lastError().toStdString();
            EXPECT_FALSE(d.isOpen());
        }
    }
    d.closeSource();
    expectNoConnection();
    EXPECT_EQ(openDescriptors(), descriptors);
    EXPECT_LT(residentBytes() - resident, 64 * 1024 * 1024);
}

TEST_F(HostileFiles, AreRefusedByTheEngineAtOnceWithTheirKind) {
    TFFEncoder encoder;
    const int good = encoder.AddTask(clip, TInputOptions{});
    ASSERT_EQ(good, 0) << encoder.lastError().toStdString();
    const qint64 resident = residentBytes();
    for (const Crafted& row : craftedFiles(server.serverPort(), clip)) {
        SCOPED_TRACE(row.name);
        const QString path = dir + "/" + row.name;
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(encoder.AddTask(path, TInputOptions{}), -1);
        EXPECT_TRUE(encoder.lastError().contains(row.kind)) << encoder.lastError().toStdString();
        EXPECT_EQ(encoder.AddInput(good, path), -1);
        EXPECT_TRUE(encoder.lastError().contains(row.kind)) << encoder.lastError().toStdString();
        EXPECT_LT(timer.elapsed(), 2000);
    }
    EXPECT_EQ(encoder.taskCount(), 1);
    EXPECT_EQ(encoder.taskArguments(good).count("-i"), 1);
    expectNoConnection();
    EXPECT_LT(residentBytes() - resident, 64 * 1024 * 1024);
}

// The demuxers that read such files cannot be asked for by name either.
TEST_F(HostileFiles, NamingTheirDemuxerDoesNotHelp) {
    const struct {
        const char* file;
        const char* format;
    } rows[] = {{"hls_remote.mp4", "hls"}, {"ffconcat_self.mp4", "concat"}, {"sdp.mp4", "sdp"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.format);
        TFFDecoder d;
        EXPECT_FALSE(d.openSource(dir + "/" + row.file, row.format));
        EXPECT_TRUE(d.lastError().contains("Not a media format")) << d.lastError().toStdString();
        TFFEncoder encoder;
        EXPECT_EQ(encoder.AddTask(dir + "/" + row.file, inputOptions(QStringLiteral(" -f ") + row.format)),
                  -1);
        EXPECT_FALSE(encoder.lastError().isEmpty());
    }
    expectNoConnection();
}

// Every kind of container the program reads still loads, and ffmpeg converts
// it with the demuxer the probe found named.
TEST(RealContainers, LoadAndConvertWithTheProbedDemuxer) {
    const QStringList source = {"-f",       "lavfi", "-i", "testsrc2=size=96x64:rate=10:duration=1",
                                "-f",       "lavfi", "-i", "sine=duration=1",
                                "-shortest"};
    const struct {
        const char* file;
        QStringList codecs;
        const char* demuxer; // what -f gets
    } rows[] = {
        {"c.avi", {"-c:v", "mpeg4", "-c:a", "mp2"}, "avi"},
        {"c.mkv", {"-c:v", "libx264", "-c:a", "aac"}, "matroska"},
        {"c.webm", {"-c:v", "libvpx", "-c:a", "libvorbis"}, "matroska"},
        {"c.flv", {"-c:v", "flv", "-c:a", "aac"}, "flv"},
        {"c.ts", {"-c:v", "mpeg2video", "-c:a", "mp2"}, "mpegts"},
        {"c.vob", {"-c:v", "mpeg2video", "-c:a", "mp2"}, "mpeg"},
        {"c.wmv", {"-c:v", "wmv2", "-c:a", "wmav2"}, "asf"},
        {"c.ogv", {"-c:v", "libtheora", "-c:a", "libvorbis"}, "ogg"},
        {"c.3gp", {"-c:v", "h263", "-s", "128x96", "-c:a", "aac", "-ar", "8000", "-ac", "1"}, "mov"},
        {"c.m4a", {"-vn", "-c:a", "aac"}, "mov"},
        {"c.wav", {"-vn"}, "wav"},
        {"c.flac", {"-vn"}, "flac"},
        {"c.rm", {"-c:v", "rv10", "-c:a", "ac3"}, "rm"},
        {"c.h264", {"-an", "-c:v", "libx264"}, "h264"},
        {"c.png", {"-an", "-frames:v", "1", "-update", "1"}, "png_pipe"},
        {"c.tga", {"-an", "-frames:v", "1", "-update", "1"}, "image2"},
    };
    const QString dir = media::tempDir();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        const QString path =
            media::fixture(QStringLiteral("container_%1").arg(row.file), source + row.codecs);
        ASSERT_FALSE(path.isEmpty());
        TFFDecoder d;
        ASSERT_TRUE(d.openSource(path)) << d.lastError().toStdString();
        TFFEncoder encoder;
        ASSERT_TRUE(encoder.loadLibraries(realFfmpegFolder())) << encoder.lastError().toStdString();
        ASSERT_EQ(encoder.AddTask(path, TInputOptions{}), 0) << encoder.lastError().toStdString();
        const QString out = dir + "/" + QFileInfo(path).completeBaseName() + ".mkv";
        ASSERT_EQ(encoder.SetOutput(0, out, outputOptions(" -y -c:v ffv1 -c:a pcm_s16le")), 0)
            << encoder.lastError().toStdString();
        const QStringList args = encoder.taskArguments(0);
        const qsizetype input = args.indexOf("-i");
        const qsizetype format = args.indexOf("-f");
        ASSERT_GE(format, 0);
        ASSERT_LT(format, input - 2);
        EXPECT_EQ(args[format + 1], row.demuxer) << args.join(' ').toStdString();
        EXPECT_EQ(args.mid(input - 2, 2), QStringList({"-protocol_whitelist", "file"}));
        EventLog log(encoder);
        encoder.StartTask(1);
        ASSERT_TRUE(log.waitFinal());
        const TTerminateInfo report = log.reportOf(0);
        EXPECT_TRUE(report.finished) << report.errorText.toStdString();
        EXPECT_FALSE(report.failed) << report.errorText.toStdString();
        EXPECT_GT(QFileInfo(out).size(), 0);
    }
}

} // namespace
