// The extraction tasks run by the real ffmpeg on a generated 10 s, 25 fps
// clip: the files each mode writes, '%' kept literal in every name, and the
// composite pass over the frames the engine wrote.
#include "engine/encoder.h"
#include "media/imagesave.h"
#include "media/videoprobe.h"
#include "workspaces/video_to_images/compositepass.h"
#include "workspaces/video_to_images/extractjob.h"

#include "support/media.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

class ExtractE2E : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(encoder.loadLibraries(QFileInfo(QStandardPaths::findExecutable("ffmpeg")).absolutePath()))
            << encoder.lastError().toStdString();
        // Gathers the error text of every failed task; a terminate signal with a negative task
        // index is taken as the end of the whole queue, which run() waits for.
        QObject::connect(&encoder, &TFFEncoder::OnTerminate, &encoder,
                         [this](QObject*, const TTerminateInfo& t) {
                             if (t.failed)
                                 failures << t.errorText;
                             if (t.taskIndex < 0)
                                 ended = true;
                         });
    }

    // Loads path the way the page does and fills the settings' source values.
    ExtractSettings settingsFor(const QString& path, const QString& folder) {
        // Probes the file with the engine's decoder and keeps its facts for run(); the range spans
        // frame 0 to the last frame with the probed duration, and "25" matches the generated
        // clip's rate.
        const LoadResult load = loadVideo(encoder.decoder(), path);
        EXPECT_TRUE(load.probe.ok);
        facts = encoder.decoder().facts();
        ExtractSettings s;
        s.sourcePath = path;
        const int f = load.video.frameCount;
        s.range = {0, f, f, f, load.video.duration, f};
        s.frameRate = "25";
        s.outputFolder = folder;
        return s;
    }

    // Queues the job as the page's start timer does and runs it to its end.
    ExtractJob run(const ExtractSettings& s, const QString& framesFolder = QString()) {
        // Builds the job as the page would, replaces the engine's queue with its tasks, starts it
        // and waits up to 120 s for the end signal; any failed task fails the test.
        const ExtractJob job = buildExtractJob(s, facts, framesFolder);
        encoder.ClearTasks();
        for (const ExtractTask& t : job.tasks) {
            const int index = encoder.AddTask(t.inputFile, t.input);
            EXPECT_GE(index, 0) << encoder.lastError().toStdString();
            EXPECT_GE(encoder.SetOutput(index, t.outputFile, t.output), 0)
                << encoder.lastError().toStdString();
        }
        ended = false;
        encoder.StartTask(3);
        EXPECT_TRUE(media::waitUntil([this] { return ended; }, 120000));
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        return job;
    }

    static QSet<QString> files(const QString& folder) {
        const QStringList names = QDir(folder).entryList(QDir::Files);
        return QSet<QString>(names.begin(), names.end());
    }
    // Names base-i.ext for i from from to to, so numbered("x", 1, 2, "png") gives x-1.png and
    // x-2.png.
    static QSet<QString> numbered(const QString& base, int from, int to, const QString& ext) {
        QSet<QString> out;
        for (int i = from; i <= to; ++i)
            out << base + '-' + QString::number(i) + '.' + ext;
        return out;
    }

    TFFEncoder encoder;
    MediaFacts facts;
    QStringList failures;
    bool ended = false;
};

// 10 s at 25 fps is 250 frames; with default settings each is written as a JPG named after the
// video, numbered 1 to 250.
TEST_F(ExtractE2E, AllFramesWritesEveryFrameNumberedFromOne) {
    const QString out = media::tempDir();
    ExtractSettings s = settingsFor(media::h264Aac10s(), out);
    ASSERT_EQ(s.range.frameCount, 250);
    run(s);
    const QString base = QFileInfo(s.sourcePath).fileName();
    EXPECT_EQ(files(out), numbered(base, 1, 250, "jpg"));
}

// '%' appears in the video name, the output folder and the name string; the empty d1 folder would
// receive files if 'd%d' were expanded as a pattern with frame 1.
TEST_F(ExtractE2E, PercentSignsAreLiteral) {
    const QString root = media::tempDir();
    const QString video = root + "/100%.mp4";
    ASSERT_TRUE(QFile::copy(media::h264Aac10s(), video));
    ASSERT_TRUE(QDir(root).mkdir("d%d"));
    ASSERT_TRUE(QDir(root).mkdir("d1")); // where a pattern folder would lead
    const QString out = root + "/d%d";

    // A name string with '%d' in it, every 2 seconds.
    ExtractSettings s = settingsFor(video, out);
    s.mode = ExtractMode::EverySeconds;
    s.everySeconds = "2";
    s.naming = ImageNaming::AsString;
    s.nameString = "a%db";
    run(s);
    const QSet<QString> written = files(out);
    // Every 2 s over 10 s yields 5 or 6 frames, which must be exactly a%db-1.jpg onward with no
    // gaps.
    EXPECT_GE(written.size(), 5);
    EXPECT_TRUE(written.size() <= 6 && written == numbered("a%db", 1, int(written.size()), "jpg"))
        << QStringList(written.begin(), written.end()).join(' ').toStdString();

    // Named after the video; Express writes one literal file per task.
    s.naming = ImageNaming::AsVideoName;
    s.mode = ExtractMode::Express;
    s.express = "3";
    s.imageFormat = "*.PNG";
    run(s);
    // Express 3 must add exactly three PNGs named after the video beside the earlier JPGs, and
    // leave d1 empty.
    EXPECT_EQ(files(out) - written, numbered("100%.mp4", 1, 3, "png"));
    EXPECT_TRUE(files(root + "/d1").isEmpty());
    EXPECT_TRUE(QDir(root + "/d1").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// The expected counts match the expected frame count test: 10 s every 2 s gives 6, and 10 s at 3
// fps gives 31.
TEST_F(ExtractE2E, ComposedRunsWriteAtMostTheExpectedFrames) {
    const struct {
        const char* name;
        ExtractMode mode;
        const char* value;
        int expected;
    } rows[] = {
        {"every 2 s", ExtractMode::EverySeconds, "2", 6},
        {"3 fps", ExtractMode::FrameRate, "3", 31},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString root = media::tempDir();
        ExtractSettings s = settingsFor(media::h264Aac10s(), root + "/out");
        ASSERT_TRUE(QDir().mkpath(s.outputFolder));
        s.mode = row.mode;
        s.everySeconds = s.frameRate = row.value;
        s.tile = true;
        s.columns = 3;
        s.lines = 2;
        QString error;
        // Composed runs need a per-run frames folder; single frames are written there, never into
        // the output folder.
        const QString frames = createRunFramesFolder(root + "/tmp", &error);
        ASSERT_FALSE(frames.isEmpty()) << error.toStdString();
        const ExtractJob job = run(s, frames);
        ASSERT_EQ(job.expectedFrames, row.expected);
        const qsizetype written = files(frames).size();
        // The engine may write up to two frames fewer than expected, so the count must lie above
        // expected - 3 and at most expected.
        EXPECT_GT(written, row.expected - 3);
        EXPECT_LE(written, row.expected);
        EXPECT_TRUE(files(s.outputFolder).isEmpty()); // single frames stay out of the output folder

        // The pass takes the job's expected count, not the number of files written; step returns
        // true while frames remain, so the loop counts one step fewer than frames.
        CompositePass pass(job.names, s.columns, s.lines, job.expectedFrames);
        int steps = 0;
        while (pass.step())
            ++steps;
        EXPECT_EQ(steps + 1, job.expectedFrames);
        EXPECT_TRUE(pass.failures().isEmpty());
        // Full grids of 3 x 2 frames of 160 x 120; the numbers follow the
        // grids of N expected frames.
        const int grids = (job.expectedFrames + 5) / 6;
        const QString base = QFileInfo(s.sourcePath).fileName();
        EXPECT_TRUE(numbered(base, 1, grids, "jpg").contains(files(s.outputFolder)));
        EXPECT_EQ(readImageFile(job.names.compositePrefix + "1.jpg").size(), QSize(480, 240));
        EXPECT_TRUE(pass.removeFramesFolder());
        EXPECT_FALSE(QFileInfo::exists(frames));
    }
}

} // namespace
