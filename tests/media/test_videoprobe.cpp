// Probing a source video, the frame estimate and the frame-rate choices.
#include "common/extlists.h"
#include "engine/decoder.h"
#include "media/ui/videoloading.h"
#include "media/videoprobe.h"
#include "support/media.h"
#include "support/scriptedui.h"

#include <QFile>
#include <gtest/gtest.h>

#include <limits>

namespace {

// The facts the estimate reads: video streams, the video stream's own
// duration, the container's, and the frame rate.
MediaFacts estimateFacts(int videoStreams, qint64 videoDuration, qint64 containerDuration, int num, int den) {
    // Only the fields the estimate reads are set; the rest keep their defaults.
    MediaFacts f;
    f.videoStreamCount = videoStreams;
    f.videoDuration = videoDuration;
    f.duration = containerDuration;
    f.frameRateNum = num;
    f.frameRateDen = den;
    return f;
}

struct EstimateRow {
    const char* what;
    MediaFacts facts;
    int frames;
};

// The rows show the rules: the stream duration is used when positive, otherwise the container's.
// It is multiplied by num/den and rounded half to even, so 10 s at 30000/1001 is 299.7, giving
// 300, and 0.5 s at 25 is 12.5, giving 12. A zero denominator or a stream count of 0 or -1 falls
// back to ten frames per second of the container duration. If no duration is known, the result is
// 0. An overflowing product clamps to the int maximum.
TEST(EstimateFrames, FromFacts) {
    const EstimateRow rows[] = {
        {"stream duration at 25/1", estimateFacts(1, 10'000'000, 12'000'000, 25, 1), 250},
        {"30000/1001 over 10 s: Round(299.7)", estimateFacts(1, 10'000'000, 10'000'000, 30000, 1001), 300},
        {"no stream duration: container", estimateFacts(1, -1, 8'000'000, 25, 1), 200},
        {"stream duration 0 counts as missing", estimateFacts(1, 0, 4'000'000, 25, 1), 100},
        {"denominator 0: ten per second of the container", estimateFacts(1, 10'000'000, 3'000'000, 25, 0),
         30},
        {"no video stream: ten per second", estimateFacts(0, -1, 2'500'000, 25, 1), 25},
        {"nothing open: ten per second", estimateFacts(-1, -1, 1'000'000, 0, 1), 10},
        {"unknown durations give 0", estimateFacts(1, -1, -1, 25, 1), 0},
        {"unknown container without video gives 0", estimateFacts(0, -1, -1, 0, 1), 0},
        {"half rounds to even (12.5 -> 12)", estimateFacts(1, 500'000, -1, 25, 1), 12},
        {"half rounds to even (13.5 -> 14)", estimateFacts(1, 540'000, -1, 25, 1), 14},
        {"a huge duration stays in range", estimateFacts(1, std::numeric_limits<qint64>::max(), -1, 1000, 1),
         std::numeric_limits<int>::max()},
    };
    for (const EstimateRow& r : rows)
        EXPECT_EQ(estimateFrames(r.facts), r.frames) << r.what;
}

// The same estimate is checked twice, once on an open decoder and once through loadVideo, together
// with the number of frame-rate choices.
TEST(EstimateFrames, FromGeneratedClips) {
    const struct {
        QString path;
        int frames;
        int rateItems;
    } rows[] = {
        {media::h264Aac10s(), 250, 25},
        {media::ntsc(), 300, 30},
        {media::h264Mkv10s(), 250, 25}, // stream without duration: the container's 10 s
    };
    for (const auto& r : rows) {
        TFFDecoder decoder;
        ASSERT_TRUE(decoder.openSource(r.path)) << decoder.lastError().toStdString();
        EXPECT_EQ(estimateFrames(decoder), r.frames) << r.path.toStdString();
        const LoadResult load = loadVideo(decoder, r.path);
        ASSERT_TRUE(load.probe.ok) << load.probe.message.toStdString();
        EXPECT_EQ(load.video.frameCount, r.frames);
        EXPECT_EQ(load.video.width, 160);
        EXPECT_EQ(load.video.height, 120);
        // The choice count equals the frame rate rounded to a whole number.
        EXPECT_EQ(frameRateChoices(load.video.frameRateNum, load.video.frameRateDen).size(), r.rateItems);
    }
}

// The choices are "1" up to the rate rounded half to even. A rate that rounds to 0, or any zero
// numerator or denominator, gives an empty list.
TEST(FrameRateChoices, UpToTheRoundedRate) {
    EXPECT_EQ(frameRateChoices(25, 1),
              (QStringList{"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12", "13",
                           "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25"}));
    EXPECT_EQ(frameRateChoices(30000, 1001).last(), "30");
    EXPECT_EQ(frameRateChoices(5, 2), (QStringList{"1", "2"})); // 2.5 rounds to 2
    EXPECT_TRUE(frameRateChoices(1, 3).isEmpty());              // rounds to 0
    EXPECT_TRUE(frameRateChoices(25, 0).isEmpty());
    EXPECT_TRUE(frameRateChoices(0, 1).isEmpty());
}

// Writes text under the temp directory and returns the path; the QFile closes when it leaves
// scope.
QString writeTextFile(const QString& name, const QByteArray& text = "this is not a video\n") {
    const QString path = media::tempDir() + "/" + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
}

// Each refusal: its message, and what the decoder holds afterwards. The
// decoder first holds a good clip, so that "unchanged" and "emptied" differ.
TEST(ProbeVideo, RefusalsAndWhatTheDecoderKeeps) {
    // These are the three decoder states a refusal can leave: the earlier clip, nothing open, or
    // the rejected file still open.
    enum class After { KeepsOldFile, Empty, KeepsNewFile };
    const struct {
        const char* what;
        QString path;
        QString prefix;
        bool reasonFollows;
        After after;
        // When set, this text must appear somewhere in the message.
        const char* reason = nullptr; // a part of the message
    } rows[] = {
        {"extension not listed", writeTextFile("notes.txt"), "Please load video file", false,
         After::KeepsOldFile},
        {"no extension", writeTextFile("README"), "Please load video file", false, After::KeepsOldFile},
        {"text file named .avi", writeTextFile("fake.avi"), "File load error: ", true, After::Empty},
        {"partial extension passes the test", writeTextFile("movie.mp"), "File load error: ", true,
         After::Empty},
        {"missing file", media::tempDir() + "/gone.mp4", "File load error: ", true, After::Empty},
        {"playlist named .mp4", writeTextFile("list.mp4", "#EXTM3U\n#EXTINF:1,\nhttp://127.0.0.1:9/a.ts\n"),
         "File load error: ", true, After::Empty, "list.mp4 is a playlist, not a media file"},
        {"audio-only .mpg", media::audioOnlyMpg(), "***No video stream ", false, After::KeepsNewFile},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        TFFDecoder decoder;
        // A good clip is open first, so an extension refusal can be told apart from a load that
        // emptied the decoder.
        ASSERT_TRUE(decoder.openSource(media::h264Aac()));
        ScriptedUi ui;
        // Every refusal returns no video and shows exactly one message box.
        EXPECT_FALSE(loadVideoOrShow(decoder, r.path).has_value());
        ASSERT_EQ(ui.messages().size(), 1);
        const UiCall box = ui.messages().first();
        EXPECT_TRUE(box.text.startsWith(r.prefix)) << box.text.toStdString();
        if (r.reason) {
            EXPECT_TRUE(box.text.contains(r.reason)) << box.text.toStdString();
        }
        // Load errors append the decoder's reason after the prefix, while extension refusals show
        // only the prefix. The audio-only row checks neither.
        if (r.reasonFollows) {
            EXPECT_GT(box.text.size(), r.prefix.size()) << "the decoder's reason follows the prefix";
        } else if (r.after == After::KeepsOldFile) {
            EXPECT_EQ(box.text, r.prefix);
        }
        // Every refusal shows an error icon with an empty caption.
        EXPECT_EQ(box.caption, "");
        EXPECT_EQ(box.icon, MsgIcon::Error);
        switch (r.after) {
        case After::KeepsOldFile:
            EXPECT_EQ(decoder.fileInfo().fileName, media::h264Aac());
            EXPECT_GE(decoder.videoStreamIndex(), 0);
            break;
        case After::Empty:
            // A count or index of -1 means no source is open.
            EXPECT_EQ(decoder.videoStreamIndex(), -1);
            EXPECT_EQ(decoder.audioStreamIndex(), -1);
            EXPECT_EQ(decoder.videoStreamCount(), -1);
            break;
        case After::KeepsNewFile:
            // The audio-only file stays open with zero video streams, unlike a load error.
            EXPECT_EQ(decoder.videoStreamCount(), 0);
            EXPECT_GE(decoder.audioStreamIndex(), 0);
            break;
        }
    }
}

TEST(ProbeVideo, AcceptedFileGivesItsFactsWithoutAMessage) {
    const struct {
        QString path;
        bool hasAudio;
    } rows[] = {{media::h264Aac10s(), true}, {media::silentVideo(), false}, {media::mpeg2Mpg(), true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.path.toStdString());
        TFFDecoder decoder;
        ScriptedUi ui;
        const auto video = loadVideoOrShow(decoder, r.path);
        ASSERT_TRUE(video.has_value());
        // An accepted file makes no UI call at all.
        EXPECT_TRUE(ui.calls.isEmpty());
        EXPECT_EQ(video->path, r.path);
        EXPECT_EQ(video->hasAudio(), r.hasAudio);
        EXPECT_GT(video->duration, 0);
        EXPECT_GT(video->frameCount, 0);
        EXPECT_GT(video->width, 0);
        EXPECT_GT(video->height, 0);
    }
}

// One scripted answer is queued, so the second call, with nothing queued, acts as a cancel and
// returns an empty string.
TEST(AskVideoFile, OffersVideoFilesWithAClearedName) {
    ScriptedUi ui;
    ui.openAnswers.enqueue({"/media/clip.mp4"});
    EXPECT_EQ(askVideoFile(), "/media/clip.mp4");
    EXPECT_EQ(askVideoFile(), ""); // cancelled
    ASSERT_EQ(ui.calls.size(), 2);
    EXPECT_EQ(ui.calls[0].kind, "open");
    // The filter is "Video Files|" followed by the video input extension list, with no preset file
    // name and single selection.
    EXPECT_EQ(ui.calls[0].open.filter, "Video Files|" + videoInputExts);
    EXPECT_EQ(ui.calls[0].open.fileName, "");
    EXPECT_FALSE(ui.calls[0].open.multiSelect);
}

} // namespace
