// The batch job's pure parts: the list's cell texts, output names, option
// texts and the tasks planned from probed rows.
#include "workspaces/batch/batchcells.h"
#include "workspaces/batch/batchjob.h"

#include "support/media.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A 1280 x 720 H.264 video with AAC sound.
SourceFacts h264Source(int width = 1280, int height = 720) {
    // Builds probe results for a 1280 x 720 H.264 clip; width and height are parameters so that
    // the odd-size rows below (641 x 361) can use the same facts.
    SourceFacts f;
    f.infoText = "File: /v/clip.mp4\nStream #0:0: Video: h264 (High)\nStream #0:1: Audio: aac";
    f.formatName = "mov,mp4,m4a,3gp,3g2,mj2";
    f.videoCodec = "h264";
    f.audioCodec = "aac";
    f.loaded = true;
    f.width = width;
    f.height = height;
    // 25 / 1 gives 25 frames per second.
    f.frameRateNum = 25;
    f.frameRateDen = 1;
    // videoBitRate is the figure that appears as "-b:v 1500000" in the option rows where the
    // source's container matches the output's.
    f.videoBitRate = 1500000;
    f.containerBitRate = 1600000;
    f.sampleRate = 44100;
    f.channels = 2;
    return f;
}

void touch(const QString& path) {
    QFile f(path);
    // Opening for writing is enough to create an empty file, and the QFile closes it when it
    // leaves scope. In a void helper, a failed ASSERT_TRUE returns from the helper only, not from
    // the calling test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

std::string str(const QString& s) {
    return s.toStdString();
}

// The facts a row's cells are made from.
BatchRowFacts rowFacts(int width, int height, qint64 fileSize, qint64 duration, const char* video,
                       const char* audio) {
    BatchRowFacts f;
    f.width = width;
    f.height = height;
    f.fileSize = fileSize;
    // The duration is in microseconds as the cell tests read it: 3723456789 shows as
    // "01:02:03.456", so the last 789 microseconds are dropped.
    f.duration = duration;
    f.videoCodec = QString::fromLatin1(video);
    f.audioCodec = QString::fromLatin1(audio);
    return f;
}

} // namespace

// The expected texts divide the bytes by 1048576 and round to two decimals, dropping trailing
// zeros. 123456789 / 1048576 = 117.737… gives "117.74MB", 10485 gives 0.0099… → "0.01MB", and 5000
// gives 0.0048 → "0MB".
TEST(BatchCells, FileSizeInMegabytes) {
    const struct {
        qint64 bytes;
        const char* text;
    } rows[] = {
        {1048576, "1MB"}, {1572864, "1.5MB"}, {123456789, "117.74MB"},      {10485, "0.01MB"},
        {5000, "0MB"},    {0, "0MB"},         {5242880LL * 1024, "5120MB"}, // 5 GiB: no overflow, no exponent
    };
    for (const auto& row : rows)
        EXPECT_EQ(str(fileSizeCell(row.bytes)), row.text) << row.bytes;
}

// Each row lists the cells in order: frame size, file size, time, format. With an empty video
// codec the format falls back to the audio codec ("mp2"). A duration of -1 or 0 makes both time
// and format "N/A", even when codecs are known.
TEST(BatchCells, AllFourCells) {
    const struct {
        const char* name;
        BatchRowFacts facts;
        BatchCells cells;
    } rows[] = {
        {"video with duration",
         rowFacts(1280, 720, 1048576, 3723456789LL, "h264", "aac"),
         {"1280 x 720", "1MB", "01:02:03.456", "h264"}},
        {"no video codec name",
         rowFacts(320, 240, 10485, 2000000, "", "mp2"),
         {"320 x 240", "0.01MB", "00:00:02.000", "mp2"}},
        {"unknown duration", rowFacts(160, 120, 5000, -1, "h264", ""), {"160 x 120", "0MB", "N/A", "N/A"}},
        {"zero duration", rowFacts(160, 120, 5000, 0, "h264", "aac"), {"160 x 120", "0MB", "N/A", "N/A"}},
    };
    for (const auto& row : rows) {
        const BatchCells c = batchCells(row.facts);
        EXPECT_EQ(c, row.cells) << row.name << ": " << str(c.frameSize) << " | " << str(c.fileSize) << " | "
                                << str(c.time) << " | " << str(c.format);
    }
}

// Names are checked against the files touched below, so the layout of dir and out decides each
// row. A clash with an existing file or with a listed source moves the name to "NEW_". A clash
// with a name in avoid moves it on to "NEW_2_". An existing "NEW_" file on disk is still taken and
// overwritten.
TEST(BatchOutputName, TargetExtensionAndNaming) {
    const QString dir = media::tempDir();
    const QString out = dir + "/out";
    ASSERT_TRUE(QDir().mkpath(out));
    touch(dir + "/a.avi");
    touch(dir + "/a.avi.avi");
    touch(dir + "/b.mp4");
    touch(out + "/b.mkv");
    touch(out + "/NEW_b.mkv");
    touch(dir + "/NEW_c.mp4");
    touch(dir + "/c.mp4");
    // QFile::link makes a symbolic link, so dir/link and dir are the same folder. The last row
    // relies on this to show that "NEW_c.mp4" in the avoid list is matched through the link.
    ASSERT_TRUE(QFile::link(dir, dir + "/link"));

    // The format pattern's extension is lower-cased and its star dropped.
    EXPECT_EQ(str(targetExtension("*.AVI")), ".avi");
    EXPECT_EQ(str(targetExtension("*.WEBM")), ".webm");

    const struct {
        const char* name;
        QString folder;
        QString source;
        const char* format;
        QStringList avoid;
        QString expected;
    } rows[] = {
        {"into another folder", out, dir + "/a.avi", "*.MP4", {}, out + "/a.mp4"},
        {"into its own folder, same extension",
         dir,
         dir + "/a.avi",
         "*.AVI",
         {dir + "/a.avi"},
         dir + "/NEW_a.avi"},
        {"extension text inside the name", out, dir + "/a.avi.avi", "*.MP4", {}, out + "/a.avi.mp4"},
        {"output exists, NEW_ exists too: overwritten", out, dir + "/b.mp4", "*.MKV", {}, out + "/NEW_b.mkv"},
        {"name given to an earlier row", out, dir + "/a.avi", "*.MP4", {out + "/a.mp4"}, out + "/NEW_a.mp4"},
        {"NEW_ name given to an earlier row too",
         out,
         dir + "/a.avi",
         "*.MP4",
         {out + "/a.mp4", out + "/NEW_a.mp4"},
         out + "/NEW_2_a.mp4"},
        {"NEW_ name is a listed source, reached through a link",
         dir + "/link",
         dir + "/c.mp4",
         "*.MP4",
         {dir + "/c.mp4", dir + "/NEW_c.mp4"},
         dir + "/link/NEW_2_c.mp4"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(str(convertOutputName(row.folder, row.source, row.format, row.avoid)), str(row.expected))
            << row.name;
}

namespace {

// change edits a default BatchSettings. options is the exact expected text, including its leading
// space and the order of the switches.
struct OptionRow {
    const char* name;
    std::function<void(BatchSettings&)> change;
    const char* source;
    const char* output;
    SourceFacts facts;
    const char* options;
};

class BatchOptions : public testing::TestWithParam<OptionRow> {};

} // namespace

TEST_P(BatchOptions, OptionTextInOrder) {
    const OptionRow& row = GetParam();
    BatchSettings s;
    // The result depends on the settings and also on the source path, the output's extension and
    // the probed facts, so every row sets all four.
    row.change(s);
    EXPECT_EQ(str(batchOutputOptions(s, row.source, row.output, row.facts)), row.options);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BatchOptions,
    testing::Values(
        OptionRow{
            "mute avi, custom 640x480 without padding, hflip, motion 200",
            [](BatchSettings& s) {
                // Custom size without padding gives only "-aspect" and a plain scale. Motion 200
                // speeds the picture up to setpts=0.5*PTS.
                s.outputKind = BatchOutputKind::MuteVideo;
                s.frameSize = BatchFrameSize::Custom;
                s.customWidth = 640;
                s.customHeight = 480;
                s.pad = false;
                s.transform.hflip = true;
                s.motion = {true, 200};
            },
            "/v/clip.mp4", "/o/clip.avi", h264Source(),
            " -y -an -c:v libx264 -q:v 0 -q:a 0 -aspect 640:480 -vf hflip,setpts=0.5*PTS,scale=640:480"},
        OptionRow{"custom size with padding, every effect",
                  [](BatchSettings& s) {
                      s.frameSize = BatchFrameSize::Custom;
                      s.customWidth = 640;
                      s.customHeight = 480;
                      s.volume = {true, 150};
                      // Tempo 300 is written as a chain, atempo=2,atempo=1.5, since 2 × 1.5 = 3.
                      // Motion 150 gives 1 / 1.5 = 0.666…, written as 0.66.
                      s.tempo = {true, 300};
                      // All four transform flags give hflip,vflip,transpose=1,transpose=2, in that
                      // order and before setpts and the scale.
                      s.transform = {true, true, true, true};
                      s.motion = {true, 150};
                  },
                  "/v/clip.mp4", "/o/clip.mkv", h264Source(),
                  " -y -c:v libx264 -q:v 0 -q:a 0 -aspect 640:480 -af volume=1.5,atempo=2,atempo=1.5"
                  " -vf hflip,vflip,transpose=1,transpose=2,setpts=0.66*PTS,"
                  "scale=640:640/(iw/ih),pad=640:480:0:(oh-ow/(iw/ih))/2:black"},
        OptionRow{"to audio: no picture options at all",
                  [](BatchSettings& s) {
                      // With audio output, the size, flip and motion settings are all ignored:
                      // only "-vn" and the audio filter remain. Volume 50 becomes volume=0.5.
                      s.outputKind = BatchOutputKind::Audio;
                      s.frameSize = BatchFrameSize::Custom;
                      s.customWidth = 640;
                      s.customHeight = 480;
                      s.volume = {true, 50};
                      s.transform.vflip = true;
                      s.motion = {true, 200};
                  },
                  "/v/clip.mp4", "/o/clip.mp3", h264Source(), " -y -vn -q:v 0 -q:a 0 -af volume=0.5"},
        OptionRow{"original size kept by the rule: nothing added", [](BatchSettings&) {}, "/v/clip.mp4",
                  "/o/clip.mov", h264Source(), " -y -q:v 0 -q:a 0"},
        OptionRow{"original odd size evened up for mp4", [](BatchSettings&) {}, "/v/clip.avi", "/o/clip.mp4",
                  h264Source(641, 361), " -y -c:v libx264 -q:v 0 -q:a 0 -aspect 642:362 -vf scale=642:362"},
        OptionRow{"same container: the source's bit rate, changes of 100 add nothing",
                  [](BatchSettings& s) {
                      // "/v/clip.MP4" and ".mp4" differ only in case yet count as the same
                      // container. The expected text uses the source's bit rate instead of "-q:v
                      // 0", and the values of 100 add no filter.
                      s.volume = {true, 100};
                      s.tempo = {true, 100};
                      s.motion = {true, 100};
                  },
                  "/v/clip.MP4", "/o/clip.mp4", h264Source(), " -y -c:v libx264 -b:v 1500000 -q:a 0"}),
    [](const testing::TestParamInfo<OptionRow>& info) { return "row" + std::to_string(info.index); });

namespace {

BatchSource source(const QString& path, bool hasAudio = true, int width = 320, int height = 240) {
    // Every source carries the same H.264 facts; only the path, the sound flag and the size vary.
    return BatchSource{path, h264Source(width, height), hasAudio};
}

} // namespace

TEST(BatchPlan, ConvertMakesOneTaskPerSoundingRow) {
    const QString dir = media::tempDir();
    BatchSettings s;
    s.outputFolder = dir;
    s.targetFormat = "*.MP4";
    // "/v/a.avi" and "/w/a.mkv" both map to a.mp4, so the second row gets "NEW_a.mp4". The task
    // order follows the rows.
    const QList<BatchSource> rows = {source("/v/a.avi"), source("/w/a.mkv"), source("/v/b.avi")};
    const QList<BatchTask> tasks = planBatch(s, rows, {"/v/a.avi", "/w/a.mkv", "/v/b.avi"});
    ASSERT_EQ(tasks.size(), 3);
    const QStringList expected = {dir + "/a.mp4", dir + "/NEW_a.mp4", dir + "/b.mp4"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tasks[i].inputs, QStringList{rows[i].path});
        EXPECT_EQ(str(tasks[i].output), str(expected[i]));
        EXPECT_FALSE(tasks[i].join);
        EXPECT_EQ(str(tasks[i].options), " -y -c:v libx264 -q:v 0 -q:a 0");
    }

    // To Audio leaves out the row without sound.
    s.outputKind = BatchOutputKind::Audio;
    s.targetFormat = "*.MP3";
    // The row without sound is dropped, and the rows after it keep their own names.
    const QList<BatchTask> audio =
        planBatch(s, {source("/v/a.avi"), source("/v/quiet.avi", false), source("/v/b.avi")}, {});
    ASSERT_EQ(audio.size(), 2);
    EXPECT_EQ(str(audio[0].output), str(dir + "/a.mp3"));
    EXPECT_EQ(str(audio[1].output), str(dir + "/b.mp3"));
}

TEST(BatchPlan, JoinMakesOneTaskFromEveryRow) {
    BatchSettings s;
    s.mode = BatchMode::Join;
    // In join mode, the joinOutput path is used as given and no new name is worked out.
    s.joinOutput = "/o/joined.mp4";
    // The last row's size decides: 641 x 361 is evened up for .mp4.
    const QList<BatchTask> tasks =
        planBatch(s, {source("/v/a.mp4"), source("/v/b.mp4"), source("/v/c.avi", true, 641, 361)}, {});
    // There is one task with every row as an input, in list order.
    ASSERT_EQ(tasks.size(), 1);
    EXPECT_EQ(tasks[0].inputs, (QStringList{"/v/a.mp4", "/v/b.mp4", "/v/c.avi"}));
    EXPECT_EQ(str(tasks[0].output), "/o/joined.mp4");
    EXPECT_TRUE(tasks[0].join);
    EXPECT_EQ(str(tasks[0].options), " -y -c:v libx264 -q:v 0 -q:a 0 -aspect 642:362 -vf scale=642:362");

    // To Audio with a silent first and last row: the task opens with the
    // first row that has sound, and the output is still made, from the last
    // row that was kept.
    s.outputKind = BatchOutputKind::Audio;
    s.joinOutput = "/o/joined.wav";
    // The silent first and last rows are left out of the inputs. The expected options keep "-b:v
    // 1500000" with no "-q" switches, as in the same-container option row.
    const QList<BatchTask> audio = planBatch(
        s, {source("/v/a.mp4", false), source("/v/b.mp4"), source("/v/c.wav"), source("/v/d.mp4", false)},
        {});
    ASSERT_EQ(audio.size(), 1);
    EXPECT_EQ(audio[0].inputs, (QStringList{"/v/b.mp4", "/v/c.wav"}));
    EXPECT_EQ(str(audio[0].options), " -y -vn -b:v 1500000");

    // Nothing with sound: nothing to do.
    EXPECT_TRUE(planBatch(s, {source("/v/a.mp4", false)}, {}).isEmpty());
    // An empty list also plans no task.
    EXPECT_TRUE(planBatch(s, {}, {}).isEmpty());
}
