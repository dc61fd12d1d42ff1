// The merge's pure rules: the save dialog's first format, the start time,
// both stages' option texts from the settings and probed facts, the lengths
// with tempo and motion, the crop, the extraction dialog's task, the output
// check against both inputs, and the working files.
#include "support/scriptedui.h"
#include "workspaces/merge/mergejob.h"
#include "workspaces/merge/mergestart.h"
#include "workspaces/merge/newaudiojob.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Working files in a fixed folder; the expected names below, such as /data/krv/mix_v2a.wav, show
// the folder joined with one slash.
const MergeWorkFiles work = mergeWorkFiles("/data/krv");

// An H.264 clip as the decoder describes it.
MediaFacts h264Video(const QString& path, qint64 duration = 10'000'000) {
    // Facts as a probe would give them: 320 x 240 at 25 fps, 500 kb/s video in a 600 kb/s
    // container, with the duration in microseconds (10'000'000 is 10 s).
    MediaFacts m;
    m.loaded = true;
    m.path = path;
    m.infoText = "File: " + path + "\nStream #0: video: h264 (H.264 / AVC / MPEG-4 AVC / MPEG-4 part 10)\n";
    m.formatName = "mov,mp4,m4a,3gp,3g2,mj2";
    m.videoCodec = "h264";
    m.duration = duration;
    m.videoStream = 0;
    m.width = 320;
    m.height = 240;
    m.frameRateNum = 25;
    m.videoBitRate = 500'000;
    m.containerBitRate = 600'000;
    return m;
}

// Only the stream index and the length are set; the final stage maps the index, so stream 2 gives
// -map 1:2.
MediaFacts sound(int stream, qint64 duration) {
    MediaFacts m;
    m.loaded = true;
    m.audioStream = stream;
    m.duration = duration;
    return m;
}

MergeSettings removeSettings() {
    MergeSettings s;
    s.videoFile = "/v/movie.mp4";
    s.audioFile = "/a/song.mp3";
    s.outputFile = "/o/out.mp4";
    // A maximum of 250 is the slider range, so a startPoint of 25 is a tenth of the duration and
    // 125 is half of it.
    s.startMaximum = 250;
    return s;
}

// The first filter depends on the video's extension and on whether the merge starts at 0. mp4
// keeps its case, h264 always gives mkv, avi and rmvb keep their kind only from the start and
// otherwise give mpg, and an unknown .dat gives avi from the start.
TEST(MergeSaveDialog, FirstFormatFollowsTheVideoAndTheStartPoint) {
    struct Row {
        const char* video;
        bool atStart;
        const char* firstFilter;
        const char* defaultExt;
    };
    const Row rows[] = {
        {"/v/a.mp4", true, "*.MP4|*.mp4|", "mp4"},   {"/v/a.mp4", false, "*.MP4|*.mp4|", "mp4"},
        {"/v/a.MP4", false, "*.MP4|*.mp4|", "MP4"},  {"/v/a.avi", true, "*.AVI|*.avi|", "avi"},
        {"/v/a.avi", false, "*.MPG|*.mpg|", "mpg"},  {"/v/a.h264", true, "*.MKV|*.mkv|", "mkv"},
        {"/v/a.h264", false, "*.MKV|*.mkv|", "mkv"}, {"/v/a.rmvb", true, "*.RM|*.rm|", "rm"},
        {"/v/a.rmvb", false, "*.MPG|*.mpg|", "mpg"}, {"/v/a.dat", true, "*.AVI|*.avi|", "avi"},
        {"/v/a.dat", false, "*.MPG|*.mpg|", "mpg"},  {"/v/a.rm", false, "*.MPG|*.mpg|", "mpg"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.video) + (r.atStart ? " at 0" : " after 0"));
        const SaveFilter f = mergeSaveFilter(r.video, r.atStart);
        EXPECT_TRUE(f.filter.startsWith(r.firstFilter)) << f.filter.toStdString();
        EXPECT_EQ(f.defaultExt, r.defaultExt);
        // Every other output format follows once.
        EXPECT_EQ(f.filter.count("|*.WMV|"), 1);
    }
}

// The start is value / maximum of the duration, rounded half to even: 1/3 of 10 is 3.33 and gives
// 3, 1/4 of 10 is 2.5 and gives 2, 3/4 of 10 is 7.5 and gives 8. An unknown length (-1) or a
// maximum of 0 gives 0.
TEST(MergeStart, StartTimeIsTheSliderShareOfTheDurationRoundedHalfToEven) {
    struct Row {
        int value, maximum;
        qint64 duration, expected;
    };
    const Row rows[] = {
        {0, 250, 10'000'000, 0},
        {125, 250, 10'000'000, 5'000'000},
        {1, 3, 10, 3},
        {1, 4, 10, 2},
        {3, 4, 10, 8}, // 2.5 -> 2, 7.5 -> 8
        {250, 250, 10'000'000, 10'000'000},
        {5, 250, -1, 0}, // unknown length: start stays 0
        {5, 0, 10'000'000, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(mergeStartTime(r.value, r.maximum, r.duration), r.expected)
            << r.value << "/" << r.maximum << " of " << r.duration;
    // 125/250 of 251 frames is 125.5, which rounds to 126, the even neighbour.
    EXPECT_EQ(mergeStartFrame(125, 250, 251), 126); // 125.5 -> 126
    EXPECT_EQ(mergeStartFrame(1, 4, 10), 2);
}

// The video is only cut first in Mix mode with a start after 0; Remove mode after 0, and Mix at 0,
// both leave it alone.
TEST(MergeStart, OnlyMixAfterTheBeginningCutsTheVideoFirst) {
    MergeSettings s = removeSettings();
    s.startPoint = 10;
    EXPECT_FALSE(mergePreCutsVideo(s));
    s.sound = MergeSound::Mix;
    EXPECT_TRUE(mergePreCutsVideo(s));
    s.startPoint = 0;
    EXPECT_FALSE(mergePreCutsVideo(s));
}

// A start of 25/250 of 100 s is 10 s and goes on the video input as -ss. With the length taken
// from the sound, -t is the sound's 180 s written as 00:03:00.000.
TEST(MergeFinalStage, WorkedRemoveModeExample) {
    MergeSettings s = removeSettings();
    s.startPoint = 25; // 10 s of 100 s
    s.durationAs = MergeDurationAs::Audio;
    const qint64 start = mergeStartTime(s, 100'000'000);
    ASSERT_EQ(start, 10'000'000);
    const MergeProbes p{sound(0, 180'000'000), h264Video(s.videoFile, 100'000'000)};
    const MergeTask t = mergeFinalStage(s, start, p, work);
    ASSERT_EQ(t.inputs.size(), 2);
    EXPECT_EQ(t.inputs[0].file, "/v/movie.mp4");
    EXPECT_EQ(t.inputs[0].options, " -ss 00:00:10.000");
    EXPECT_EQ(t.inputs[1].file, "/a/song.mp3");
    EXPECT_EQ(t.inputs[1].options, "");
    ASSERT_EQ(t.outputs.size(), 1);
    EXPECT_EQ(t.outputs[0].file, "/o/out.mp4");
    // The quality options of an H.264 .mp4 kept as .mp4: its own bit rate.
    EXPECT_EQ(t.outputs[0].options, " -y -map 0:0 -map 1:0 -t 00:03:00.000 -c:v libx264 -b:v 500000 -q:a 0");
}

// Motion divides the video's length by motion/100 (200 gives 5 s of 10, 300 gives 3.333 s), and
// tempo does the same to the sound (50 makes 3 s into 6 s). In Mix mode the new sound's 4 s is
// used and not the 12 s mix.
TEST(MergeFinalStage, LengthsFollowTempoMotionAndTheChosenInput) {
    struct Row {
        const char* what;
        MergeSound mode;
        MergeDurationAs as;
        int tempo, motion; // 100: unchanged
        qint64 soundLength, newSoundLength;
        const char* t;
    };
    const Row rows[] = {
        {"video as is", MergeSound::Remove, MergeDurationAs::Video, 100, 100, 3'000'000, -1, "00:00:10.000"},
        {"motion 200 halves the video", MergeSound::Remove, MergeDurationAs::Video, 100, 200, 3'000'000, -1,
         "00:00:05.000"},
        {"tempo leaves the video", MergeSound::Remove, MergeDurationAs::Video, 50, 100, 3'000'000, -1,
         "00:00:10.000"},
        {"tempo 50 doubles the sound", MergeSound::Remove, MergeDurationAs::Audio, 50, 100, 3'000'000, -1,
         "00:00:06.000"},
        {"motion leaves the sound", MergeSound::Remove, MergeDurationAs::Audio, 100, 200, 3'000'000, -1,
         "00:00:03.000"},
        {"mix: the new sound's length, not the mix's", MergeSound::Mix, MergeDurationAs::Audio, 100, 100,
         12'000'000, 4'000'000, "00:00:04.000"},
        {"mix: tempo 200 on the new sound", MergeSound::Mix, MergeDurationAs::Audio, 200, 100, 12'000'000,
         4'000'000, "00:00:02.000"},
        {"motion 300 rounds", MergeSound::Remove, MergeDurationAs::Video, 100, 300, 3'000'000, -1,
         "00:00:03.333"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        MergeSettings s = removeSettings();
        s.sound = r.mode;
        s.durationAs = r.as;
        // Each effect is a pair of switch and value; it is switched on only when the value differs
        // from 100.
        s.tempo = {r.tempo != 100, r.tempo};
        s.motion = {r.motion != 100, r.motion};
        // The third member is the new sound's length in Mix mode; -1 stands for none in Remove
        // mode.
        const MergeProbes p{sound(0, r.soundLength), h264Video(s.videoFile, 10'000'000), r.newSoundLength};
        const QString o = mergeOutputOptions(s, p, s.videoFile);
        EXPECT_TRUE(o.startsWith(QString(" -y -map 0:0 -map 1:0 -t ") + r.t)) << o.toStdString();
    }
}

// The start moves to 5 s, yet -t stays the full 10 s of the video and is not shortened by the
// skipped part.
TEST(MergeFinalStage, RemoveModeAfterTheBeginningTakesTheWholeVideoLength) {
    MergeSettings s = removeSettings();
    s.startPoint = 125;
    const MergeProbes p{sound(0, 3'000'000), h264Video(s.videoFile, 10'000'000)};
    const MergeTask t = mergeFinalStage(s, mergeStartTime(s, 10'000'000), p, work);
    EXPECT_EQ(t.inputs[0].options, " -ss 00:00:05.000");
    EXPECT_TRUE(t.outputs[0].options.startsWith(" -y -map 0:0 -map 1:0 -t 00:00:10.000"));
}

// The sound chain is volume then atempo; the video chain is setpts, then the flip, the transpose,
// and finally crop or scale and pad. The crop rect {100, 50, 420, 290} gives crop=320:240:100:50
// (right minus left, bottom minus top, then left and top).
TEST(MergeFinalStage, ChainsInOrderWithCropOrSize) {
    struct Row {
        const char* what;
        MergeFrameSize size;
        QString output;
        const char* options; // after " -y -map 0:0 -map 1:2 -t 00:00:10.000"
    };
    // Custom scales to 360 high keeping the aspect and pads to 640 x 360 centred across. An mkv
    // output uses -q:v 0 instead of the bit rate, and an mp3 output gets no video codec and no
    // size at all.
    const Row rows[] = {
        {"crop on mp4", MergeFrameSize::Crop, "/o/out.mp4",
         " -c:v libx264 -b:v 500000 -q:a 0 -af volume=1.5,atempo=0.5 -vf setpts=0.5*PTS,hflip,transpose=1,"
         "crop=320:240:100:50"},
        {"custom with padding", MergeFrameSize::Custom, "/o/out.mp4",
         " -c:v libx264 -b:v 500000 -q:a 0 -aspect 640:360 -af volume=1.5,atempo=0.5 -vf setpts=0.5*PTS,"
         "hflip,transpose=1,scale=360*(iw/ih):360,pad=640:360:(ow-oh*(iw/ih))/2:0:black"},
        {"original kept", MergeFrameSize::Original, "/o/out.mkv",
         " -c:v libx264 -q:v 0 -q:a 0 -af volume=1.5,atempo=0.5 -vf setpts=0.5*PTS,hflip,transpose=1"},
        {"sound container: no size", MergeFrameSize::Crop, "/o/out.mp3",
         " -q:v 0 -q:a 0 -af volume=1.5,atempo=0.5 -vf setpts=0.5*PTS,hflip,transpose=1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        MergeSettings s = removeSettings();
        s.outputFile = r.output;
        s.frameSize = r.size;
        s.crop = {100, 50, 420, 290};
        s.customWidth = 640;
        s.customHeight = 360;
        s.volume = {true, 150};
        s.tempo = {true, 50};
        s.motion = {true, 200};
        s.transform.hflip = true;
        s.transform.transpose1 = true;
        s.durationAs = MergeDurationAs::Video;
        // A 20 s video with motion 200 lasts 10 s, which is where -t 00:00:10.000 comes from.
        MediaFacts video = h264Video(s.videoFile, 20'000'000);
        const MergeProbes p{sound(2, 3'000'000), video};
        EXPECT_EQ(mergeOutputOptions(s, p, s.videoFile),
                  QString(" -y -map 0:0 -map 1:2 -t 00:00:10.000") + r.options);
    }
}

// From the start, the first stage only extracts the video's sound to mix_v2a.wav. The final stage
// then reads the original video at -ss 0 together with the mixed sound.
TEST(MergeStages, MixAtTheBeginningReadsTheVideoItselfFromZero) {
    MergeSettings s = removeSettings();
    s.sound = MergeSound::Mix;
    const MergeTask first = mergeFirstStage(s, mergeStartTime(s, 10'000'000), h264Video(s.videoFile), work);
    ASSERT_EQ(first.inputs.size(), 1);
    EXPECT_EQ(first.inputs[0].file, "/v/movie.mp4");
    EXPECT_EQ(first.inputs[0].options, " -ss 00:00:00.000");
    ASSERT_EQ(first.outputs.size(), 1); // no video copy
    EXPECT_EQ(first.outputs[0].file, "/data/krv/mix_v2a.wav");
    EXPECT_EQ(first.outputs[0].options, " -vn -rf64 auto");

    const MergeProbes p{sound(0, 12'000'000), h264Video(s.videoFile), 4'000'000};
    const MergeTask final = mergeFinalStage(s, 0, p, work);
    ASSERT_EQ(final.inputs.size(), 2);
    EXPECT_EQ(final.inputs[0].file, "/v/movie.mp4");
    EXPECT_EQ(final.inputs[0].options, " -ss 00:00:00.000");
    EXPECT_EQ(final.inputs[1].file, "/data/krv/mix_mixed.wav");
}

// After the start, one task seeks once to 5 s and writes both the sound and a silent (-an) copy of
// the video. The final stage reads that already cut copy, so neither its input nor its output has
// -ss again.
TEST(MergeStages, MixAfterTheBeginningCutsOnceAndReadsTheCopy) {
    MergeSettings s = removeSettings();
    s.sound = MergeSound::Mix;
    s.startPoint = 125;
    const qint64 start = mergeStartTime(s, 10'000'000);
    const MergeTask first = mergeFirstStage(s, start, h264Video(s.videoFile), work);
    ASSERT_EQ(first.inputs.size(), 1); // one task, two outputs
    EXPECT_EQ(first.inputs[0].options, " -ss 00:00:05.000");
    ASSERT_EQ(first.outputs.size(), 2);
    EXPECT_EQ(first.outputs[0].file, "/data/krv/mix_v2a.wav");
    EXPECT_EQ(first.outputs[0].options, " -vn -rf64 auto");
    EXPECT_EQ(first.outputs[1].file, "/data/krv/mix_v2v.avi");
    EXPECT_EQ(first.outputs[1].options, " -an -c:v libx264 -q:v 0");

    const MergeProbes p{sound(0, 12'000'000), h264Video(work.videoCopy, 5'000'000), 4'000'000};
    const MergeTask final = mergeFinalStage(s, start, p, work);
    EXPECT_EQ(final.inputs[0].file, "/data/krv/mix_v2v.avi");
    EXPECT_FALSE(final.inputs[0].options.contains(" -ss "));
    EXPECT_FALSE(final.outputs[0].options.contains(" -ss "));
    EXPECT_EQ(final.inputs[1].file, "/data/krv/mix_mixed.wav");
}

// An avi (in any case) whose video rate is known and not above the container's keeps that rate;
// otherwise the quantiser is 0. h264 becomes libx264, and an odd size is rounded up to even (321
// to 322) with matching aspect and scale, while mpeg4 keeps its odd size.
TEST(MergeFirstStage, VideoCopyQualityAndSize) {
    struct Row {
        const char* what;
        QString video;
        QString codec; // "h264" or "mpeg4"
        int width, height;
        qint64 videoRate, containerRate;
        const char* options;
    };
    const Row rows[] = {
        {"avi keeps its bit rate", "/v/a.avi", "mpeg4", 320, 240, 800'000, 1'000'000,
         " -an -c:v mpeg4 -b:v 800000"},
        {"AVI in capitals too", "/v/a.AVI", "mpeg4", 320, 240, 800'000, 1'000'000,
         " -an -c:v mpeg4 -b:v 800000"},
        {"avi rate above the container's", "/v/a.avi", "mpeg4", 320, 240, 1'200'000, 1'000'000,
         " -an -c:v mpeg4 -q:v 0"},
        {"avi rate unknown", "/v/a.avi", "mpeg4", 320, 240, -1, 1'000'000, " -an -c:v mpeg4 -q:v 0"},
        {"other containers: best quantiser", "/v/a.mp4", "mpeg4", 320, 240, 800'000, 1'000'000,
         " -an -c:v mpeg4 -q:v 0"},
        {"odd H.264 size made even", "/v/a.mp4", "h264", 321, 241, 800'000, 1'000'000,
         " -an -c:v libx264 -q:v 0 -aspect 322:242 -vf scale=322:242"},
        {"odd MPEG-4 size kept in avi", "/v/a.mp4", "mpeg4", 321, 241, 800'000, 1'000'000,
         " -an -c:v mpeg4 -q:v 0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        MergeSettings s = removeSettings();
        s.sound = MergeSound::Mix;
        s.startPoint = 1;
        s.videoFile = r.video;
        MediaFacts m;
        m.loaded = true;
        m.infoText = "File: x\nStream #0: video: " + r.codec + "\n";
        m.videoCodec = r.codec;
        m.videoStream = 0;
        m.width = r.width;
        m.height = r.height;
        m.frameRateNum = 25;
        m.videoBitRate = r.videoRate;
        m.containerBitRate = r.containerRate;
        // Any start above 0 (here 40 ms) makes the first stage write the video copy as its second
        // output.
        const MergeTask t = mergeFirstStage(s, 40'000, m, work);
        ASSERT_EQ(t.outputs.size(), 2);
        EXPECT_EQ(t.outputs[1].options, r.options);
    }
}

// mp3, wav in any case, ogg, wma and mp2 go to the mixer as they are. flac, aac, m4a and a name
// without an extension are first extracted to mix_newaudio.wav.
TEST(MergeMix, NewSoundAndOrder) {
    MergeSettings s = removeSettings();
    s.sound = MergeSound::Mix;
    for (const char* direct : {"/a/x.mp3", "/a/x.WAV", "/a/x.ogg", "/a/x.wma", "/a/x.mp2"}) {
        s.audioFile = direct;
        EXPECT_FALSE(mergeNeedsExtraction(direct)) << direct;
        EXPECT_EQ(mergeNewSound(s, work), direct);
    }
    for (const char* converted : {"/a/x.flac", "/a/x.aac", "/a/x.m4a", "/a/noext"}) {
        s.audioFile = converted;
        EXPECT_TRUE(mergeNeedsExtraction(converted)) << converted;
        EXPECT_EQ(mergeNewSound(s, work), "/data/krv/mix_newaudio.wav");
    }
    // The longer sound becomes the base and the shorter one is added: 3 s of new sound against 10
    // s of video sound puts the video's sound first, and 30 s reverses the order.
    const MixOrder shortNew = mergeMixOrder(3'000'000, 10'000'000, "/a/x.mp3", work);
    EXPECT_EQ(shortNew.base, work.videoSound);
    EXPECT_EQ(shortNew.added, "/a/x.mp3");
    const MixOrder longNew = mergeMixOrder(30'000'000, 10'000'000, "/a/x.mp3", work);
    EXPECT_EQ(longNew.base, "/a/x.mp3");
    EXPECT_EQ(longNew.added, work.videoSound);
    // The final stage reads the mixed file in Mix mode and the chosen sound itself in Remove mode.
    EXPECT_EQ(mergeSoundInput(s, work), work.mixed);
    s.sound = MergeSound::Remove;
    EXPECT_EQ(mergeSoundInput(s, work), s.audioFile);
}

// The extraction writes stereo A-law. Its percentage rounds half to even: 5/200 is 2.5 % and gives
// 2, 7/200 is 3.5 % and gives 4. An unknown total gives 0.
TEST(NewAudioTask, OptionsAndGauge) {
    EXPECT_EQ(newAudioOutputOptions(), " -vn -acodec pcm_alaw -ac 2 -rf64 auto");
    EXPECT_EQ(mergeWorkFiles("/data/krv/").newAudio, "/data/krv/mix_newaudio.wav");
    EXPECT_EQ(extractionPercent(0, 2'000'000), 0);
    EXPECT_EQ(extractionPercent(1'000'000, 2'000'000), 50);
    EXPECT_EQ(extractionPercent(5, 200), 2); // 2.5 -> 2
    EXPECT_EQ(extractionPercent(7, 200), 4); // 3.5 -> 4
    EXPECT_EQ(extractionPercent(2'000'000, 2'000'000), 100);
    EXPECT_EQ(extractionPercent(100, -1), 0);
}

// Two input files containing "original", plus a link with a video name that points at the sound.
class MergeOutputCheck : public ::testing::Test {
protected:
    void SetUp() override {
        root = media_dir.path();
        video = root + "/movie.mp4";
        audio = root + "/song.mp3";
        for (const QString& f : {video, audio}) {
            QFile file(f);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("original");
        }
        // Only by resolving this link can the check see that it names the sound input.
        ASSERT_TRUE(QFile::link(audio, root + "/link.mp4"));
    }
    QByteArray bytes(const QString& f) {
        QFile file(f);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QTemporaryDir media_dir;
    QString root, video, audio;
    ScriptedUi ui;
};

// Every spelling (the link, "/./", "//" and ".." through the parent) resolves to an input. Each
// one gets exactly one error message and no replace question, even though a yes answer is queued,
// and both inputs stay unchanged.
TEST_F(MergeOutputCheck, EitherInputByAnySpellingIsRefused) {
    const QStringList refused = {video,
                                 audio,
                                 root + "/link.mp4",
                                 root + "/./song.mp3",
                                 root + "//movie.mp4",
                                 root + "/../" + QFileInfo(root).fileName() + "/song.mp3"};
    for (const QString& out : refused) {
        SCOPED_TRACE(out.toStdString());
        ui.clear();
        ui.confirmAnswers.enqueue(true); // would replace if asked
        EXPECT_FALSE(checkMergeOutput(out, video, audio));
        ASSERT_EQ(ui.calls.size(), 1);
        EXPECT_EQ(ui.calls[0].kind, "message");
        EXPECT_EQ(ui.calls[0].text, "The target file name is as same as source file: " + out);
        EXPECT_EQ(ui.calls[0].caption, "Error");
        EXPECT_EQ(ui.calls[0].icon, MsgIcon::Error);
    }
    EXPECT_EQ(bytes(video), "original");
    EXPECT_EQ(bytes(audio), "original");
}

// A new name passes without any UI call. An existing other file asks for confirmation: no refuses
// and yes accepts, which makes two confirm calls in all.
TEST_F(MergeOutputCheck, OtherNamesPassOrAskBeforeReplacing) {
    EXPECT_TRUE(checkMergeOutput(root + "/new.mp4", video, audio));
    EXPECT_TRUE(ui.calls.isEmpty());
    QFile other(root + "/old.mp4");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    ui.confirmAnswers.enqueue(false);
    EXPECT_FALSE(checkMergeOutput(root + "/old.mp4", video, audio));
    ui.confirmAnswers.enqueue(true);
    EXPECT_TRUE(checkMergeOutput(root + "/old.mp4", video, audio));
    ASSERT_EQ(ui.calls.size(), 2);
    EXPECT_EQ(ui.calls[0].kind, "confirm");
}

// removeWorkFile returns true for a plain file and for a name with nothing there. For a symlink it
// removes the link and leaves the target alone, and for a folder it refuses and returns false.
TEST(MergeWorkFile, RemovedBeforeItsStepWithoutTouchingALinkTarget) {
    QTemporaryDir dir;
    const QString target = dir.path() + "/keep.wav", file = dir.path() + "/mix_v2a.wav";
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("keep");
    t.close();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(removeWorkFile(file));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(removeWorkFile(file)); // nothing there: nothing to do
    ASSERT_TRUE(QFile::link(target, file));
    EXPECT_TRUE(removeWorkFile(file));
    EXPECT_FALSE(QFileInfo(file).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target));
    ASSERT_TRUE(QDir().mkdir(file));
    EXPECT_FALSE(removeWorkFile(file)); // a folder is not ours to remove
}

} // namespace
