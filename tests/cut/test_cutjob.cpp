// The cut job's times and option texts, and the save dialog's first format,
// from plain settings and source facts.
#include "workspaces/cut/cutjob.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// A 1280 x 720 H.264 video with AAC sound, 20 s long.
SourceFacts h264Source() {
    // Only the fields the option builders read are filled. The -b:v 2000000 of the mp4 rows
    // matches videoBitRate, not the container rate.
    SourceFacts f;
    f.infoText = "File: /v/clip.mp4\nStream #0:0: Video: h264 (High)\nStream #0:1: Audio: aac";
    f.formatName = "mov,mp4,m4a,3gp,3g2,mj2";
    f.videoCodec = "h264";
    f.audioCodec = "aac";
    f.loaded = true;
    f.width = 1280;
    f.height = 720;
    f.frameRateNum = 25;
    f.frameRateDen = 1;
    f.videoBitRate = 2000000;
    f.containerBitRate = 2100000;
    f.sampleRate = 44100;
    f.channels = 2;
    return f;
}

// The source length in microseconds, 20 s; 25 % of it is the -ss 00:00:05.000 in the rows.
constexpr qint64 D = 20000000;

// The range 25..75 of 100, To Video, everything else as the page starts.
CutSettings baseSettings() {
    // begin and end are positions out of beginMax and endMax, so 25..75 of 100 over 20 s gives a 5
    // s start and a 10 s length.
    CutSettings s;
    s.sourcePath = "/v/clip.mp4";
    s.begin = 25;
    s.beginMax = 100;
    s.end = 75;
    s.endMax = 100;
    s.customWidth = "1280";
    s.customHeight = "720";
    s.outputPath = "/v/out.mp4";
    return s;
}

// One row: a name for the test, the change made to the base settings, and the exact input and
// output option texts expected.
struct JobRow {
    const char* name;
    std::function<void(CutSettings&)> change;
    const char* input;
    const char* output;
};

class CutJobOptions : public testing::TestWithParam<JobRow> {};

TEST_P(CutJobOptions, BuildsInputAndOutputTexts) {
    const JobRow& row = GetParam();
    CutSettings s = baseSettings();
    row.change(s);
    EXPECT_EQ(cutInputOptions(s, D).toStdString(), row.input);
    EXPECT_EQ(cutOutputOptions(s, D, h264Source()).toStdString(), row.output);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CutJobOptions,
    testing::Values(
        // Tempo 150, custom 640 x 480 with padding, .mp4 to .mp4 with known bit rates.
        JobRow{"WorkedExample",
               [](CutSettings& s) {
                   // Tempo 150 % becomes atempo=1.5. The padded scale keeps the source's aspect at
                   // width 640 and centres the picture vertically in black, and -aspect carries
                   // the custom size.
                   s.tempo = {true, 150};
                   s.frameSize = FrameSizeMode::Custom;
                   s.customWidth = "640";
                   s.customHeight = "480";
                   s.pad = true;
               },
               " -ss 00:00:05.000",
               " -y -t 00:00:10.000 -c:v libx264 -b:v 2000000 -q:a 0 -aspect 640:480 -af atempo=1.5"
               " -vf scale=640:640/(iw/ih),pad=640:480:0:(oh-ow/(iw/ih))/2:black"},
        // Sound only: no picture chain at all, and motion does not shorten it.
        JobRow{"ToAudio",
               [](CutSettings& s) {
                   // Audio output drops the picture with -vn, so flip, size and motion leave no
                   // trace and the length stays 10 s, while volume 200 and tempo 150 become
                   // volume=2,atempo=1.5.
                   s.outputKind = CutOutputKind::Audio;
                   s.outputPath = "/v/out.wav";
                   s.volume = {true, 200};
                   s.tempo = {true, 150};
                   s.motion = {true, 200};
                   s.transform.hflip = true;
                   s.frameSize = FrameSizeMode::Custom;
               },
               " -ss 00:00:05.000", " -y -t 00:00:10.000 -vn -q:v 0 -q:a 0 -af volume=2,atempo=1.5"},
        JobRow{"ToMuteVideoKeepsSoundChain",
               [](CutSettings& s) {
                   // -an removes the sound, yet the sound filter chain is still written.
                   s.outputKind = CutOutputKind::MuteVideo;
                   s.volume = {true, 150};
               },
               " -ss 00:00:05.000",
               " -y -t 00:00:10.000 -an -c:v libx264 -b:v 2000000 -q:a 0 -af volume=1.5"},
        JobRow{"Motion200HalvesLength",
               [](CutSettings& s) {
                   // Motion 200 halves the length to 5 s and the timestamps to 0.5*PTS, and the
                   // .mkv output gets -q:v 0 rather than the source's bit rate.
                   s.motion = {true, 200};
                   s.outputPath = "/v/out.mkv";
               },
               " -ss 00:00:05.000", " -y -t 00:00:05.000 -c:v libx264 -q:v 0 -q:a 0 -vf setpts=0.5*PTS"},
        JobRow{"EmptyRange",
               [](CutSettings& s) {
                   // Begin equals end: a zero length is still built, not refused.
                   s.begin = 50;
                   s.end = 50;
               },
               " -ss 00:00:10.000", " -y -t 00:00:00.000 -c:v libx264 -b:v 2000000 -q:a 0"},
        // Flips come before the crop; the crop is evened up for .mp4.
        JobRow{
            "TransformThenCrop",
            [](CutSettings& s) {
                s.transform.hflip = true;
                s.transform.transpose1 = true;
                s.frameSize = FrameSizeMode::Crop;
                // Crop corners are inclusive: 109 − 10 + 1 = 100 wide and 119 − 20 + 1 = 100 high,
                // at offset 10:20.
                s.crop = {10, 20, 109, 119};
            },
            " -ss 00:00:05.000",
            " -y -t 00:00:10.000 -c:v libx264 -b:v 2000000 -q:a 0 -vf hflip,transpose=1,crop=100:100:10:20"},
        JobRow{"CustomWithoutPadding",
               [](CutSettings& s) {
                   s.frameSize = FrameSizeMode::Custom;
                   // 641 × 361 is raised to the even 642 × 362, and the whole range 0..100 gives
                   // the full 20 s.
                   s.customWidth = "641";
                   s.customHeight = "361";
                   s.pad = false;
                   s.begin = 0;
                   s.end = 100;
                   s.outputPath = "/v/out.avi";
               },
               " -ss 00:00:00.000",
               " -y -t 00:00:20.000 -c:v libx264 -q:v 0 -q:a 0 -aspect 642:362 -vf scale=642:362"},
        // The frame-size piece belongs to video containers only.
        JobRow{"SizeIgnoredForAudioContainer",
               [](CutSettings& s) {
                   // A crop is set, but the .mp3 output gets no -vf.
                   s.outputKind = CutOutputKind::Audio;
                   s.frameSize = FrameSizeMode::Crop;
                   s.crop = {10, 20, 109, 119};
                   s.outputPath = "/v/out.mp3";
               },
               " -ss 00:00:05.000", " -y -t 00:00:10.000 -vn -q:v 0 -q:a 0"}),
    [](const testing::TestParamInfo<JobRow>& info) { return std::string(info.param.name); });

TEST(CutJob, TimesFollowRangeMotionAndRounding) {
    struct Row {
        int begin, beginMax, end, endMax;
        qint64 duration;
        CutOutputKind kind;
        MotionSetting motion;
        qint64 start, length;
    };
    // Start is begin/beginMax × duration, rounded, and the end point end/endMax × duration sets
    // the length: 1/3 of 1000000 gives 333333 and a length of 666667. Motion that counts divides
    // the length by value/100, so 10 s at 50 % gives 20 s.
    const Row rows[] = {
        {25, 100, 75, 100, D, CutOutputKind::Video, {}, 5000000, 10000000},
        {1, 3, 3, 3, 1000000, CutOutputKind::Video, {}, 333333, 666667},
        // Halves go to the even neighbour: 0.5 -> 0, 1.5 -> 2.
        {1, 2, 2, 2, 1, CutOutputKind::Video, {}, 0, 0},
        {1, 2, 2, 2, 3, CutOutputKind::Video, {}, 2, 2},
        // 10 s shown at 150 % take 6.666667 s.
        {0, 100, 50, 100, D, CutOutputKind::MuteVideo, {true, 150}, 0, 6666667},
        {0, 100, 50, 100, D, CutOutputKind::Video, {true, 50}, 0, 20000000},
        // "Original" motion keeps its value but does not count.
        {0, 100, 50, 100, D, CutOutputKind::Video, {false, 200}, 0, 10000000},
        {0, 100, 50, 100, D, CutOutputKind::Audio, {true, 200}, 0, 10000000},
    };
    for (const Row& r : rows) {
        CutSettings s;
        s.begin = r.begin;
        s.beginMax = r.beginMax;
        s.end = r.end;
        s.endMax = r.endMax;
        s.outputKind = r.kind;
        s.motion = r.motion;
        const CutTimes t = cutTimes(s, r.duration);
        EXPECT_EQ(t.start, r.start) << r.begin << "/" << r.beginMax << " of " << r.duration;
        EXPECT_EQ(t.length, r.length) << r.begin << ".." << r.end << " motion " << r.motion.value;
    }
}

// Every time of a range is computed from the source's length; without one
// the job is refused with a message naming the file.
TEST(CutJob, SourceOfUnknownLengthIsRefused) {
    // A length of zero or less refuses the job. The message names the file without its folder,
    // spaces kept, and a known length gives an empty text.
    const std::pair<qint64, const char*> rows[] = {
        {-1, "The length of clip one.h264 is unknown, so a range cannot be cut from it."},
        {0, "The length of clip one.h264 is unknown, so a range cannot be cut from it."},
        {1, ""},
        {10'000'000, ""},
    };
    for (const auto& [duration, text] : rows)
        EXPECT_EQ(cutSourceProblem("/v/clip one.h264", duration), QString::fromUtf8(text)) << duration;
}

TEST(CutJob, UnbuildableSettingsThrow) {
    CutSettings s = baseSettings();
    s.frameSize = FrameSizeMode::Custom;
    s.customWidth = "";
    // An empty custom width cannot be built and throws invalid_argument.
    EXPECT_THROW(cutOutputOptions(s, D, h264Source()), std::invalid_argument);

    // An .mpg output needs the source's frame rate, which is 25/0 here.
    SourceFacts noRate = h264Source();
    noRate.frameRateDen = 0;
    CutSettings mpg = baseSettings();
    mpg.outputPath = "/v/out.mpg";
    EXPECT_THROW(cutOutputOptions(mpg, D, noRate), std::domain_error);
}

TEST(CutJob, DialogCaptionFollowsOutputKind) {
    // Muted video shares the video caption; only sound output differs.
    EXPECT_EQ(cutDialogCaption(CutOutputKind::Video), "Cut video......");
    EXPECT_EQ(cutDialogCaption(CutOutputKind::MuteVideo), "Cut video......");
    EXPECT_EQ(cutDialogCaption(CutOutputKind::Audio), "Cut audio......");
}

TEST(CutSaveFilter, FirstFormatFollowsSourceAndBegin) {
    struct Row {
        const char* source;
        bool beginAtStart;
        const char* first;
        const char* defaultExt;
    };
    // The first pair follows the source's extension. .avi and the unknown .dat start with AVI when
    // the range begins at the start and with MPG otherwise, and .rm and .rmvb likewise start with
    // RM. .h264 starts with MKV either way. defaultExt keeps the source's own case, as in "Mp4",
    // and a dot in a folder name is no extension.
    const Row rows[] = {
        {"/v/a.avi", true, "*.AVI|*.avi|", "avi"},     {"/v/a.avi", false, "*.MPG|*.mpg|", "mpg"},
        {"/v/a.rm", true, "*.RM|*.rm|", "rm"},         {"/v/a.rm", false, "*.MPG|*.mpg|", "mpg"},
        {"/v/a.rmvb", true, "*.RM|*.rm|", "rm"},       {"/v/a.rmvb", false, "*.MPG|*.mpg|", "mpg"},
        {"/v/a.h264", true, "*.MKV|*.mkv|", "mkv"},    {"/v/a.h264", false, "*.MKV|*.mkv|", "mkv"},
        {"/v/a.flv", false, "*.FLV|*.flv|", "flv"},    {"/v/a.mov", true, "*.MOV|*.mov|", "mov"},
        {"/v/a.dat", true, "*.AVI|*.avi|", "avi"},     {"/v/a.dat", false, "*.MPG|*.mpg|", "mpg"},
        {"/v/A.Mp4", false, "*.MP4|*.mp4|", "Mp4"},    {"/v/A.AVI", true, "*.AVI|*.avi|", "AVI"},
        {"/v/x.y/noext", true, "*.AVI|*.avi|", "avi"},
    };
    for (const Row& r : rows) {
        const SaveFilter f = cutSaveFilter(r.source, CutOutputKind::Video, r.beginAtStart);
        EXPECT_TRUE(f.filter.startsWith(r.first))
            << r.source << " " << r.beginAtStart << ": " << f.filter.toStdString();
        EXPECT_EQ(f.defaultExt.toStdString(), r.defaultExt) << r.source;
        // Every video format once: 17 pairs of upper and lower case.
        EXPECT_EQ(f.filter.count('|'), 34) << r.source;
        // The first pair is moved to the front, not added a second time.
        EXPECT_EQ(f.filter.count(QString(r.first).section('|', 0, 0) + "|"), 1) << r.source;
    }
    // The muted video uses the same rule.
    EXPECT_TRUE(cutSaveFilter("/v/a.avi", CutOutputKind::MuteVideo, false).filter.startsWith("*.MPG|*.mpg|"));
}

TEST(CutSaveFilter, WholeFilterTexts) {
    // Moving MPG to the front leaves AVI second, followed by the rest of the video list.
    EXPECT_EQ(cutSaveFilter("/v/a.avi", CutOutputKind::Video, false).filter,
              "*.MPG|*.mpg|*.AVI|*.avi|*.MPEG|*.mpeg|*.WMV|*.wmv|*.MP4|*.mp4|*.M4V|*.m4v|*.3GP|*.3gp|"
              "*.RM|*.rm|*.FLV|*.flv|*.SWF|*.swf|*.MKV|*.mkv|*.WEBM|*.webm|*.MOV|*.mov|*.VOB|*.vob|"
              "*.ASF|*.asf|*.TS|*.ts|*.MTS|*.mts|");
    // Audio output lists the sound formats instead, with wav as the default, even for an .avi
    // source.
    const SaveFilter audio = cutSaveFilter("/v/a.avi", CutOutputKind::Audio, false);
    EXPECT_EQ(audio.filter, "*.WAV|*.wav|*.MP3|*.mp3|*.WMA|*.wma|*.AAC|*.aac|*.AC3|*.ac3|*.FLAC|*.flac|"
                            "*.M4A|*.m4a|*.MKA|*.mka|*.MP2|*.mp2|*.OGG|*.ogg|*.RA|*.ra|*.AIF|*.aif|"
                            "*.AIFF|*.aiff|*.AIFC|*.aifc|*.AU|*.au|");
    EXPECT_EQ(audio.defaultExt, "wav");
}

} // namespace
