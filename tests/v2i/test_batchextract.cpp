// The batch builder: the texts that differ from the single page, the
// run-wide folders and base names, the padding targets and the progress.

#include "support/media.h"
#include "workspaces/video_to_images/batchextract.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

std::string str(const QString& s) {
    return s.toStdString();
}

// duration is kept in microseconds, so 40 s becomes 40000000. The size goes into facts, and
// videoStream is set to 0.
BatchVideo video(qint64 seconds, qint64 frames, int w = 640, int h = 360,
                 const QString& path = "/v/clip.avi") {
    BatchVideo v;
    v.path = path;
    v.duration = seconds * 1000000;
    v.frameCount = frames;
    v.facts.width = w;
    v.facts.height = h;
    v.facts.videoStream = 0;
    return v;
}

// The folder keeps its trailing slash, so the outputs read "/out/clip.avi-%d.jpg".
BatchVideoNames outNames() {
    return {QStringLiteral("/out/"), QStringLiteral("clip.avi")};
}

TEST(BatchExtractBuilder, EveryModeReadsTheWholeVideoWithTheBatchOptionOrder) {
    struct Case {
        ExtractMode mode;
        const char* piece; // a piece the mode writes
    };
    // everySeconds "2" shows up as a rate of 1/2. Total with the default amount gives step 25 for
    // 250 frames, which is the same as an amount of 10 in the Total test. AllFrames has an empty
    // piece, which every text contains.
    const Case cases[] = {
        {ExtractMode::AllFrames, ""},
        {ExtractMode::EverySeconds, " -r 0.5"},
        {ExtractMode::FrameRate, " -r 12"},
        {ExtractMode::EveryFrames, "select=not(mod(n\\,50))"},
        {ExtractMode::Total, "select=not(mod(n\\,25))"},
        {ExtractMode::SceneChange, "select=gt(scene\\,0.1)"},
    };
    for (const Case& c : cases) {
        BatchExtractSettings s;
        s.mode = c.mode;
        s.everySeconds = "2";
        s.frameRate = "12";
        const ExtractJob job = buildBatchExtractJob(s, video(40, 250), outNames(), QString());
        ASSERT_EQ(job.tasks.size(), 1);
        const ExtractTask& t = job.tasks.first();
        SCOPED_TRACE(str(t.output.options));
        EXPECT_EQ(t.input.options, QString()); // no seek: the whole video
        EXPECT_TRUE(t.output.options.startsWith(" -y -q:v 0 -f image2"));
        // No duration limit, so each mode runs to the end of the video.
        EXPECT_FALSE(t.output.options.contains(" -t "));
        EXPECT_TRUE(t.output.options.contains(QString::fromLatin1(c.piece)));
        EXPECT_EQ(t.outputFile, "/out/clip.avi-%d.jpg");
    }
}

TEST(BatchExtractBuilder, ExpressSeeksTheMiddlesOfEachVideosQuarters) {
    BatchExtractSettings s;
    s.mode = ExtractMode::Express;
    s.express = "4";
    struct Case {
        qint64 seconds;
        QStringList seeks;
    };
    // Four tasks for a 40 s video split it into 10 s quarters whose middles are 5, 15, 25 and 35
    // s. For 20 s the quarters are 5 s long, giving middles at 2.5, 7.5, 12.5 and 17.5 s.
    const Case cases[] = {
        {40, {" -ss 00:00:05.000", " -ss 00:00:15.000", " -ss 00:00:25.000", " -ss 00:00:35.000"}},
        {20, {" -ss 00:00:02.500", " -ss 00:00:07.500", " -ss 00:00:12.500", " -ss 00:00:17.500"}},
    };
    for (const Case& c : cases) {
        const ExtractJob job =
            buildBatchExtractJob(s, video(c.seconds, c.seconds * 25), outNames(), QString());
        ASSERT_EQ(job.tasks.size(), 4);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(job.tasks[k].input.options, c.seeks[k]);
            // Each Express task writes a single frame to its own file, numbered from 1.
            EXPECT_EQ(job.tasks[k].output.options, " -y -q:v 0 -f image2 -vframes 1");
            EXPECT_EQ(job.tasks[k].outputFile, "/out/clip.avi-" + QString::number(k + 1) + ".jpg");
        }
    }
}

TEST(BatchExtractBuilder, CustomSizePadsOnePixelBeyondTheOddSideAndWritesNoAspect) {
    struct Case {
        const char* w;
        const char* h;
        bool pad;
        const char* filter;
    };
    // The source is 640x360, a ratio of about 1.78. 321x240 is relatively taller: the width 321 is
    // kept, the height comes to about 180 and is padded to 240, and the odd width pads to 322.
    // 320x101 is relatively wider: the width comes to about 180 and is padded to 320, and the odd
    // height pads to 102. 320x180 has the source ratio, so it is a plain scale.
    const Case cases[] = {
        // 16:9 source, relatively taller target: full width, pad height.
        {"321", "240", true, "-vf scale=321:321/(iw/ih),pad=322:240:0:(oh-ow/(iw/ih))/2:black"},
        // Relatively wider target: full height, the pad one line higher.
        {"320", "101", true, "-vf scale=101*(iw/ih):101,pad=320:102:(ow-oh*(iw/ih))/2:0:black"},
        // Same proportion, and no padding: a plain scale, odd sides kept.
        {"320", "180", true, "-vf scale=320:180"},
        {"321", "241", false, "-vf scale=321:241"},
    };
    for (const Case& c : cases) {
        BatchExtractSettings s;
        s.customSize = true;
        s.customWidth = c.w;
        s.customHeight = c.h;
        s.pad = c.pad;
        const QString o =
            buildBatchExtractJob(s, video(10, 250), outNames(), QString()).tasks.first().output.options;
        EXPECT_EQ(o, " -y -q:v 0 -f image2 " + QString::fromLatin1(c.filter));
        // In no case does a custom size write an aspect ratio.
        EXPECT_FALSE(o.contains("-aspect"));
    }
}

TEST(BatchExtractBuilder, TotalStepComesFromTheVideosFrameEstimate) {
    struct Case {
        qint64 frames;
        const char* total;
        const char* step;
    };
    // The step is frames over the total. Halves go to the even neighbour: 75/2 = 37.5 gives 38 and
    // 25/2 = 12.5 gives 12. 250/3 = 83.3 gives 83, and 5/10 = 0.5 ends as 1.
    const Case cases[] = {
        {250, "10", "25"}, {250, "3", "83"}, {5, "10", "1"}, {75, "2", "38"}, {25, "2", "12"}};
    for (const Case& c : cases) {
        BatchExtractSettings s;
        s.mode = ExtractMode::Total;
        s.imageAmount = c.total;
        const QString o =
            buildBatchExtractJob(s, video(10, c.frames), outNames(), QString()).tasks.first().output.options;
        EXPECT_TRUE(o.contains("select=not(mod(n\\," + QString::fromLatin1(c.step) + "))")) << str(o);
    }
}

TEST(BatchExtractBuilder, ComposedGridsCountFramesOverTheWholeVideo) {
    BatchExtractSettings s;
    s.mode = ExtractMode::EverySeconds;
    s.everySeconds = "3";
    s.tile = true;
    // With a grid, the single frames go to the given frames folder, and only the grid's prefix
    // points into the output folder.
    const ExtractJob job = buildBatchExtractJob(s, video(10, 250), outNames(), "/tmp/frames-x/");
    EXPECT_TRUE(job.composite);
    // Ten seconds every three seconds, with a grid, expects four frames.
    EXPECT_EQ(job.expectedFrames, 4); // Round(10 / 3) + 1
    EXPECT_EQ(job.tasks.first().outputFile, "/tmp/frames-x/clip.avi-%d.jpg");
    EXPECT_EQ(job.names.compositePrefix, "/out/clip.avi-");
}

TEST(BatchExtractNames, SeparateFoldersNeverShareAFolderWithinOneRun) {
    const QString out = media::tempDir();
    // A file takes the plain name of the third video's folder; a folder
    // left by an earlier run keeps its name for the first video.
    QFile(out + "/shot.mp4").open(QIODevice::WriteOnly);
    QFile(out + "/shot.mp4-folder-2").open(QIODevice::WriteOnly);
    QDir().mkpath(out + "/clip.avi");
    BatchExtractSettings s;
    s.outputFolder = out;
    BatchRunNames names;
    const QStringList videos = {"/a/clip.avi", "/b/clip.avi", "/c/clip.avi", "/a/shot.mp4", "/b/shot.mp4"};
    // The folder "clip.avi" already exists and is reused for the first clip; the next two
    // same-name clips get -2 and -3. The plain name "shot.mp4" is taken by a file, so the first
    // shot.mp4 gets "-folder". The second one skips "-folder-2", also a file, and gets
    // "-folder-3".
    const QStringList folders = {"clip.avi/", "clip.avi-2/", "clip.avi-3/", "shot.mp4-folder/",
                                 "shot.mp4-folder-3/"};
    for (int i = 0; i < videos.size(); ++i) {
        const BatchVideoNames n = names.take(s, videos[i]);
        EXPECT_EQ(n.folder, out + "/" + folders[i]);
        // Whatever folder is chosen, the base stays the plain file name.
        EXPECT_EQ(n.base, videos[i].section('/', -1));
    }
    // The same video names in a new run start again from the plain name.
    BatchRunNames second;
    EXPECT_EQ(second.take(s, "/b/clip.avi").folder, out + "/clip.avi/");
}

TEST(BatchExtractNames, OneFolderGivesRepeatedBaseNamesANumber) {
    BatchExtractSettings s;
    s.outputFolder = "/out";
    s.separateFolders = false;
    s.maxLength = true;
    s.maxLengthValue = 5;
    BatchRunNames names;
    const QStringList videos = {"/a/clip_a.avi", "/a/clip_b.avi", "/b/clip_a.avi", "/a/mov.avi"};
    // With a limit of 5, "clip_a.avi" and "clip_b.avi" both cut to "clip_". Repeats are counted on
    // the cut name, so the next ones become "-2" and "-3". "mov.avi" cuts to "mov.a".
    const QStringList bases = {"clip_", "clip_-2", "clip_-3", "mov.a"};
    for (int i = 0; i < videos.size(); ++i) {
        const BatchVideoNames n = names.take(s, videos[i]);
        EXPECT_EQ(n.folder, "/out/");
        EXPECT_EQ(n.base, bases[i]);
    }
}

TEST(BatchExtractNames, PercentInAVideoNameStaysLiteral) {
    BatchExtractSettings s;
    s.outputFolder = "/out";
    BatchRunNames names;
    const BatchVideoNames n = names.take(s, "/v/50%d.avi");
    EXPECT_EQ(n.folder, "/out/50%d.avi/");
    const ExtractJob job = buildBatchExtractJob(s, video(10, 250, 640, 360, "/v/50%d.avi"), n, QString());
    // In the output pattern the name's % is doubled, so image2 reads it literally while the
    // trailing %d stays the frame counter. The folder and the input path keep a single %.
    EXPECT_EQ(job.tasks.first().outputFile, "/out/50%%d.avi/50%%d.avi-%d.jpg");
    EXPECT_EQ(job.tasks.first().inputFile, "/v/50%d.avi");
}

TEST(BatchExtractPadding, ATargetLeavesTheImagesOfALongerBaseAlone) {
    const QStringList listing = {"clip.avi-1.jpg",   "clip.avi-10.jpg", "clip.avi-2-1.jpg",
                                 "clip.avi-2-2.jpg", "clip.avi-3.png",  "other-1.jpg"};
    const QList<PadTarget> all = {
        {"/out/", "clip.avi"}, {"/out/", "clip.avi-2"}, {"/elsewhere/", "clip.avi-3"}};
    // Base "clip.avi" takes "-1" and "-10" but not "clip.avi-2-…", which belong to the longer base
    // also listed in all. The .png and "other" names never match, and the "*.JPG" pattern still
    // takes the lowercase .jpg files.
    EXPECT_EQ(batchPadNames(listing, all[0], all, "*.JPG"),
              (QStringList{"clip.avi-1.jpg", "clip.avi-10.jpg"}));
    EXPECT_EQ(batchPadNames(listing, all[1], all, "*.JPG"),
              (QStringList{"clip.avi-2-1.jpg", "clip.avi-2-2.jpg"}));
}

TEST(BatchExtractProgress, EachVideoFillsItsShareOfTheBar) {
    // Queuing the last of 4 Express tasks of the first of 3 videos.
    EXPECT_EQ(batchQueueProgress(4, 4, 0, 3), 11);
    // All 4 started, no grid: two thirds of the second video's share.
    EXPECT_EQ(batchExpressRunProgress(4, 4, false, 1, 2), 100);
    EXPECT_EQ(batchExpressRunProgress(2, 4, true, 1, 2), 75); // (1/6 + 1/3 + 1) / 2
    // One task at 100 % of the second of two videos.
    EXPECT_EQ(batchRangeRunProgress(100, 1, false, 1, 2), 100);
    // The first of two videos has a share of 50; a finished run with a grid still to make gives
    // 33, two thirds of that share.
    EXPECT_EQ(batchRangeRunProgress(100, 1, true, 0, 2), 33); // then the grid pass fills the rest
    // All three grid steps of the first of two videos fill its whole share of 50.
    EXPECT_EQ(batchCompositeProgress(3, 3, 0, 2), 50);
    // One of two padding steps in the second of two videos gives 50 plus half of 50, which is 75.
    EXPECT_EQ(batchPadProgress(1, 2, 1, 2), 75);
}

TEST(BatchExtractListRules, LengthLimitsAndFrameRateList) {
    // decimalLength counts digits: 95 has 2 and 2375 has 4.
    EXPECT_EQ(decimalLength(95), 2);
    EXPECT_EQ(decimalLength(2375), 4);
    EXPECT_TRUE(takesLengthLimit(1, "100", 2));
    EXPECT_FALSE(takesLengthLimit(2, "100", 2));
    EXPECT_FALSE(takesLengthLimit(2, " 10 ", 2));
    EXPECT_TRUE(takesLengthLimit(2, "1", 2));

    // The first argument is the smallest rate so far, with 0 for none. A higher rate gives no new
    // list, and a lower one shortens it to end at "24". 30000/1001, about 29.97, gives 30 items.
    EXPECT_EQ(batchFrameRateItems(0, 25, 1)->size(), 25);
    EXPECT_FALSE(batchFrameRateItems(25, 30, 1).has_value());
    EXPECT_EQ(batchFrameRateItems(25, 25, 1)->size(), 25);
    EXPECT_EQ(batchFrameRateItems(25, 24, 1)->last(), "24");
    EXPECT_EQ(batchFrameRateItems(0, 30000, 1001)->size(), 30);
}

} // namespace
