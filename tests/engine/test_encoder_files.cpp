// What the encoder's tasks do to files, with the real ffmpeg: joins of
// unlike clips, names that look like options, patterns or protocols, a very
// chatty ffmpeg, and a full file system.

#include "engine/encoder.h"

#include "support/media.h"
#include "test_encoder_support.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

using namespace enctest;

namespace {

class EncoderFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(encoder.loadLibraries(realFfmpegFolder())) << encoder.lastError().toStdString();
        dir = media::tempDir();
    }
    TTerminateInfo runAll(EventLog& log) {
        encoder.StartTask(3);
        EXPECT_TRUE(log.waitFinal(120000));
        return log.terminates.empty() ? TTerminateInfo{} : log.terminates.front();
    }

    TFFEncoder encoder;
    QString dir;
};

// 1.5 s of MPEG-4 video at 176x144, 30 fps, with MP3 sound at 48 kHz mono.
QString otherClip() {
    return media::fixture("mpeg4_mp3_176x144.avi",
                          {"-f", "lavfi", "-i", "testsrc2=size=176x144:rate=30:duration=1.5", "-f", "lavfi",
                           "-i", "sine=frequency=300:sample_rate=48000:duration=1.5", "-ac", "1", "-c:v",
                           "mpeg4", "-c:a", "libmp3lame", "-shortest"});
}

} // namespace

TEST_F(EncoderFilesTest, JoinOfClipsWithDifferentSizesAndCodecs) {
    struct Row {
        const char* what;
        QStringList inputs;
        const char* options;
        int width, height; // of the joined video
        int audioStreams;
        double seconds;
    } rows[] = {
        {"two sizes, two codecs",
         {media::h264Aac(), otherClip()},
         " -y -c:v libx264 -preset ultrafast",
         320,
         240,
         1,
         3.5},
        {"output chains folded in",
         {otherClip(), media::h264Aac(), otherClip()},
         " -y -c:v libx264 -preset ultrafast -af volume=0.5 -vf hflip,scale=352:288 -aspect 11:9",
         352,
         288,
         1,
         5.0},
        {"mute join of a clip without sound",
         {media::silentVideo(), media::h264Aac()},
         " -y -an -c:v libx264 -preset ultrafast",
         320,
         240,
         0,
         4.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        encoder.ClearTasks();
        const int t = encoder.AddTask(row.inputs[0], TInputOptions{});
        ASSERT_EQ(t, 0) << encoder.lastError().toStdString();
        for (int i = 1; i < row.inputs.size(); ++i)
            ASSERT_EQ(encoder.AddInput(t, row.inputs[i], TInputOptions{}), i)
                << encoder.lastError().toStdString();
        const QString out = dir + "/joined.mp4";
        ASSERT_EQ(encoder.SetOutput(t, out, outputOptions(row.options, true)), 0)
            << encoder.lastError().toStdString();
        EventLog log(encoder);
        const TTerminateInfo end = runAll(log);
        ASSERT_TRUE(end.finished) << end.errorText.toStdString();
        ASSERT_FALSE(log.progress.empty());
        EXPECT_NEAR(log.progress.back().totalTime / 1e6, row.seconds, 0.1) << "the inputs' lengths summed";

        const QJsonObject video = media::probeFirstStream(out, "video");
        EXPECT_EQ(video.value("width").toInt(), row.width);
        EXPECT_EQ(video.value("height").toInt(), row.height);
        EXPECT_EQ(media::probeStreamCount(out, "video"), 1);
        EXPECT_EQ(media::probeStreamCount(out, "audio"), row.audioStreams);
        EXPECT_NEAR(media::probeDuration(out), row.seconds, 0.25);
    }
}

TEST_F(EncoderFilesTest, JoinOfFilesWithDifferentKindsOfStreamsIsRefused) {
    const int t = encoder.AddTask(media::silentVideo(), TInputOptions{});
    ASSERT_EQ(encoder.AddInput(t, media::h264Aac(), TInputOptions{}), 1);
    EXPECT_LT(encoder.SetOutput(t, dir + "/j.mp4", outputOptions(" -y", true)), 0);
    EXPECT_EQ(
        encoder.lastError(),
        "Cannot join files with different kinds of streams: \"silent_320x240.mp4\" has no audio stream");

    // Inputs added after the output: the run itself fails with the reason.
    encoder.ClearTasks();
    const int u = encoder.AddTask(media::h264Aac(), TInputOptions{});
    ASSERT_EQ(encoder.SetOutput(u, dir + "/j.mp4", outputOptions(" -y", true)), 0);
    ASSERT_EQ(encoder.AddInput(u, media::audioOnlyMp3()), 1);
    EventLog log(encoder);
    const TTerminateInfo end = runAll(log);
    EXPECT_TRUE(end.failed);
    EXPECT_TRUE(end.errorText.contains("\"sine_2s.mp3\" has no video stream")) << end.errorText.toStdString();
    EXPECT_EQ(log.finalReports(), 1);
}

// Each name reaches ffmpeg as exactly that file: never an option, a protocol
// or a sequence pattern, unless the caller marks it as a pattern.
TEST_F(EncoderFilesTest, NamesReachFfmpegAsExactlyThatFile) {
    const QString in = dir + "/in";
    const QString out = dir + "/out";
    QDir().mkpath(in);
    QDir().mkpath(out);
    // A picture named like a pattern, next to the file the pattern would pick.
    const QString bigPicture = in + "/shot%d.png";
    ASSERT_TRUE(QImage(48, 32, QImage::Format_RGB32).save(bigPicture, "PNG"));
    ASSERT_TRUE(QImage(16, 16, QImage::Format_RGB32).save(in + "/shot1.png", "PNG"));
    ASSERT_TRUE(QImage(16, 16, QImage::Format_RGB32).save(in + "/shot0.png", "PNG"));

    struct Row {
        QString input;
        QString output;
        QString options;
        bool outputPattern;
        QStringList expectedFiles; // in out/
        QStringList absentFiles;
    } rows[] = {
        {"-leading.mp4", "-out.mp4", " -y -c copy", false, {"-out.mp4"}, {}},
        {"50% off %d.mp4", "100%d %s.mp4", " -y -c copy", false, {"100%d %s.mp4"}, {"1001 %s.mp4"}},
        {"sp ace 'single' \"double\".mp4", "a 'b' \"c\".mkv", " -y -c copy", false, {"a 'b' \"c\".mkv"}, {}},
        {"ünïcödé 日本語.mp4", "Ωμέγα 出力.mp4", " -y -c copy", false, {"Ωμέγα 出力.mp4"}, {}},
        {"file:proto.mp4", "concat:x|y.mp4", " -y -c copy", false, {"concat:x|y.mp4"}, {}},
        {"", "frame%d.png", " -y -frames:v 1", false, {"frame%d.png"}, {"frame1.png"}},
        {"frames.mp4",
         "seq-%d.png",
         " -y -frames:v 3",
         true,
         {"seq-1.png", "seq-2.png", "seq-3.png"},
         {"seq-%d.png"}},
    };
    int task = 0;
    for (const Row& row : rows) {
        QString source = bigPicture;
        if (!row.input.isEmpty()) {
            source = in + "/" + row.input;
            ASSERT_TRUE(QFile::copy(media::h264Aac(), source)) << row.input.toStdString();
        }
        ASSERT_EQ(encoder.AddTask(source, TInputOptions{}), task) << encoder.lastError().toStdString();
        TOutputOptions o = outputOptions(row.options);
        o.isPattern = row.outputPattern;
        ASSERT_EQ(encoder.SetOutput(task, out + "/" + row.output, o), 0) << encoder.lastError().toStdString();
        ++task;
    }
    // A relative name starting with '-' (relative to the working folder).
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(out);
    ASSERT_EQ(encoder.AddTask("../in/-leading.mp4", TInputOptions{}), task);
    ASSERT_EQ(encoder.SetOutput(task, "-relative.mkv", outputOptions(" -y -c copy")), 0);
    QDir::setCurrent(cwd);

    EventLog log(encoder);
    runAll(log);
    for (int i = 0; i <= task; ++i) {
        const TTerminateInfo end = log.reportOf(i);
        EXPECT_TRUE(end.finished) << i << ": " << end.errorText.toStdString();
    }
    for (const Row& row : rows) {
        for (const QString& f : row.expectedFiles)
            EXPECT_TRUE(QFileInfo(out + "/" + f).size() > 0) << f.toStdString();
        for (const QString& f : row.absentFiles)
            EXPECT_FALSE(QFileInfo::exists(out + "/" + f)) << f.toStdString();
    }
    EXPECT_EQ(media::probeStreamCount(out + "/-relative.mkv", "video"), 1);
    // The picture written is the one named shot%d.png, not shot1.png.
    EXPECT_EQ(QImage(out + "/frame%d.png").width(), 48);
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 10)
        << QDir(out).entryList(QDir::Files).join(", ").toStdString();
}

TEST_F(EncoderFilesTest, ImageSequenceInputMarkedAsPattern) {
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(
            QImage(64, 48, QImage::Format_RGB32).save(dir + QStringLiteral("/from%1.jpg").arg(i), "JPEG"));
    TInputOptions pattern = inputOptions(" -framerate 2");
    pattern.isPattern = true;
    const int t = encoder.AddTask(dir + "/from%d.jpg", pattern);
    ASSERT_EQ(t, 0) << encoder.lastError().toStdString();
    ASSERT_EQ(encoder.SetOutput(t, dir + "/show.mp4", outputOptions(" -y -c:v libx264 -preset ultrafast")),
              0);
    EventLog log(encoder);
    EXPECT_TRUE(runAll(log).finished);
    EXPECT_NEAR(media::probeDuration(dir + "/show.mp4"), 1.5, 0.1);

    // A pattern with no file behind it is refused when added.
    EXPECT_LT(encoder.AddTask(dir + "/none%d.jpg", pattern), 0);
    EXPECT_TRUE(encoder.lastError().startsWith("No file of the image sequence exists"))
        << encoder.lastError().toStdString();
}

// Far more than a pipe holds (64 KiB) on stderr: the task still finishes.
TEST_F(EncoderFilesTest, ChattyFfmpegStillFinishes) {
    const int t = encoder.AddTask(media::h264Aac10s(), inputOptions(" -loglevel debug -debug_ts"));
    ASSERT_EQ(encoder.SetOutput(t, dir + "/out.mp4", outputOptions(" -y -c:v libx264 -preset ultrafast")), 0);
    EventLog log(encoder);
    const TTerminateInfo end = runAll(log);
    EXPECT_TRUE(end.finished) << end.errorText.toStdString();
    EXPECT_NEAR(media::probeDuration(dir + "/out.mp4"), 10.0, 0.2);

    // The premise: this run writes well over 64 KiB to stderr.
    QProcess same;
    same.start(TFFEncoder::ffmpegPath(), encoder.taskArguments(t));
    ASSERT_TRUE(same.waitForFinished(60000));
    EXPECT_GT(same.readAllStandardError().size(), 4 * 65536);
}

// ffmpeg exits 0 when a full disk left it nothing to write; that is a failure.
TEST_F(EncoderFilesTest, FullFileSystemGivesFailed) {
    const QString disk = dir + "/small";
    QDir().mkpath(disk);
    if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=512k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    struct Unmount {
        QByteArray path;
        ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
    } unmount{QFile::encodeName(disk)};

    // Fill the file system to its last byte.
    {
        QFile filler(disk + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    struct Row {
        const char* name;
        const char* options;
    } rows[] = {
        {"/tiny.wav", " -y -vn -t 1"},
        {"/tiny.mp3", " -y -vn -t 1"},
        {"/video.mp4", " -y -c:v libx264 -preset ultrafast"},
    };
    for (const Row& row : rows) {
        const int t = encoder.AddTask(media::h264Aac(), TInputOptions{});
        ASSERT_EQ(encoder.SetOutput(t, disk + row.name, outputOptions(row.options)), 0);
    }
    EventLog log(encoder);
    runAll(log);
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
        const TTerminateInfo end = log.reportOf(i);
        EXPECT_TRUE(end.failed) << rows[i].name;
        EXPECT_FALSE(end.finished) << rows[i].name;
        EXPECT_TRUE(end.errorText.contains("No space left on device") || end.errorText.contains("is empty"))
            << rows[i].name << ": " << end.errorText.toStdString();
    }
}
