// The merge's option texts run by the real ffmpeg on tiny generated media:
// the first stage writes the video's sound and its silent copy from the
// start time, the extraction task writes A-law stereo WAV, and the final
// stage puts the mixed sound under the copy.
#include "engine/audioeditor.h"
#include "engine/ffmpegargs.h"
#include "support/media.h"
#include "workspaces/merge/mergejob.h"
#include "workspaces/merge/mergestart.h"
#include "workspaces/merge/newaudiojob.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Runs one task as ffmpeg would get it; "" on success, else its stderr.
QString runTask(const MergeTask& task) {
    QStringList args{"-hide_banner", "-nostdin", "-loglevel", "error"};
    for (const MergeInput& in : task.inputs)
        args << ffargs::splitOptions(in.options) << "-i" << in.file;
    for (const MergeOutput& out : task.outputs)
        args << ffargs::splitOptions(out.options) << out.file;
    QProcess p;
    p.start("ffmpeg", args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return QString::fromLocal8Bit(p.readAllStandardError()) + " (" + args.join(' ') + ")";
    return {};
}

MediaFacts factsOf(const QString& path, qint64 duration, int videoStream, int audioStream) {
    MediaFacts m;
    m.loaded = true;
    m.path = path;
    m.infoText = "File: " + path + "\nStream #0: video: h264\n";
    m.duration = duration;
    m.videoStream = videoStream;
    m.audioStream = audioStream;
    m.width = 160;
    m.height = 120;
    m.frameRateNum = 25;
    return m;
}

TEST(MergeStagesEndToEnd, MixAfterTheBeginningFromFirstStageToOutput) {
    const QString dir = media::tempDir();
    const MergeWorkFiles work = mergeWorkFiles(dir);
    MergeSettings s;
    s.videoFile = media::h264Aac10s();
    s.audioFile = media::fixture("merge_tone_1000.flac",
                                 {"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=48000:duration=3"});
    s.outputFile = dir + "/out.mp4";
    s.sound = MergeSound::Mix;
    s.startPoint = 100;
    s.startMaximum = 250;
    const qint64 start = mergeStartTime(s, 10'000'000);
    ASSERT_EQ(start, 4'000'000);

    ASSERT_EQ(runTask(mergeFirstStage(s, start, factsOf(s.videoFile, 10'000'000, 0, 1), work)), "");
    EXPECT_NEAR(media::probeDuration(work.videoSound), 6.0, 0.1);
    EXPECT_EQ(media::probeStreamCount(work.videoCopy, "audio"), 0);
    EXPECT_NEAR(media::probeDuration(work.videoCopy), 6.0, 0.1);

    // The FLAC goes through the extraction task first.
    ASSERT_TRUE(mergeNeedsExtraction(s.audioFile));
    MergeTask extract;
    extract.inputs.append({s.audioFile, QString()});
    extract.outputs.append({work.newAudio, newAudioOutputOptions()});
    ASSERT_EQ(runTask(extract), "");
    const QJsonObject alaw = media::probeFirstStream(work.newAudio, "audio");
    EXPECT_EQ(alaw.value("codec_name").toString(), "pcm_alaw");
    EXPECT_EQ(alaw.value("channels").toInt(), 2);

    const QString n = mergeNewSound(s, work);
    const MixOrder order = mergeMixOrder(3'000'000, 6'000'000, n, work);
    TAudioEditor editor;
    ASSERT_TRUE(editor.openFile(order.base));
    ASSERT_TRUE(editor.mixFile(order.added, 100.0, 100.0));
    ASSERT_TRUE(editor.setFormat(44100, 2, 16));
    ASSERT_TRUE(editor.saveFile(mergeSoundInput(s, work)));
    ASSERT_EQ(editor.runToEnd(), TAudioEditor::Outcome::Saved);
    EXPECT_NEAR(media::probeDuration(work.mixed), 6.0, 0.1); // both sounds whole

    s.durationAs = MergeDurationAs::Audio; // the new sound's 3 s
    const MergeProbes p{factsOf(work.mixed, 6'000'000, -1, 0), factsOf(work.videoCopy, 6'000'000, 0, -1),
                        3'000'000};
    ASSERT_EQ(runTask(mergeFinalStage(s, start, p, work)), "");
    EXPECT_EQ(media::probeStreamCount(s.outputFile, "video"), 1);
    EXPECT_EQ(media::probeStreamCount(s.outputFile, "audio"), 1);
    EXPECT_NEAR(media::probeDuration(s.outputFile), 3.0, 0.15);
}

} // namespace
