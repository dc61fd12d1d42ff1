// The extraction job's option texts, names, task lists, expected frame count,
// progress positions and grid size check, from plain settings and facts.
#include "workspaces/video_to_images/extractjob.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// Facts of a loaded video with one video stream, at index 0, of the given size.
MediaFacts facts(int w, int h) {
    MediaFacts f;
    f.loaded = true;
    f.width = w;
    f.height = h;
    f.videoStream = 0;
    f.videoStreamCount = 1;
    return f;
}

// A 1000-frame, 40-second 640 x 360 video, frames 250..750, every 2 s,
// custom 320 x 241 with padding, PNG, named after the video, into /out.
ExtractSettings workedExample() {
    ExtractSettings s;
    s.sourcePath = "/v/clip.avi";
    // Frames 250 to 750 of 1000 over 40 s, with the duration in microseconds; at 25 fps frame 250
    // is 10 s in, hence -ss 10 s and -t 20 s in the expected options.
    s.range = {250, 1000, 750, 1000, 40000000, 1000};
    s.mode = ExtractMode::EverySeconds;
    s.everySeconds = "2";
    s.frameSize = ExtractFrameSize::Custom;
    s.customWidth = "320";
    // An odd height: the expected options show it made even, as 320:242.
    s.customHeight = "241";
    s.pad = true;
    s.imageFormat = "*.PNG";
    s.outputFolder = "/out";
    return s;
}

// The whole of the same video, All Frames, original size, JPG.
ExtractSettings whole() {
    ExtractSettings s;
    s.sourcePath = "/v/clip.avi";
    // The range covers all 1000 frames, so rows built from this expect -ss 0 and -t 40 s unless
    // they change the range.
    s.range = {0, 1000, 1000, 1000, 40000000, 1000};
    s.frameRate = "25";
    s.customWidth = "640";
    s.customHeight = "360";
    s.outputFolder = "/out";
    return s;
}

// One expected task: the settings to build from, the facts, the input and output option texts and
// the output file.
struct TextRow {
    const char* name;
    std::function<ExtractSettings()> settings;
    MediaFacts facts;
    const char* input;
    const char* output;
    const char* file;
};

// In the worked example -r 0.5 takes one frame per 2 s, and each frame is scaled to width 320 with
// its height from the source ratio, then padded to 320 x 242 and centred vertically.
TEST(ExtractJob, OptionTextsAndNames) {
    const TextRow rows[] = {
        {"worked example", workedExample, facts(640, 360), " -ss 00:00:10.000",
         " -y -f image2 -q:v 0 -aspect 320:242 -t 00:00:20.000 -r 0.5 -vf "
         "scale=320:320/(iw/ih),pad=320:242:0:(oh-ow/(iw/ih))/2:black",
         "/out/clip.avi-%d.png"},
        {"all frames", whole, facts(640, 360), " -ss 00:00:00.000", " -y -f image2 -q:v 0 -t 00:00:40.000",
         "/out/clip.avi-%d.jpg"},
        {"every 3 s",
         [] {
             auto s = whole();
             s.mode = ExtractMode::EverySeconds;
             // 3 s gives -r 1/3, written with 15 decimal digits.
             s.everySeconds = "3";
             return s;
         },
         facts(640, 360), " -ss 00:00:00.000", " -y -f image2 -q:v 0 -t 00:00:40.000 -r 0.333333333333333",
         "/out/clip.avi-%d.jpg"},
        {"frame rate",
         [] {
             auto s = whole();
             s.mode = ExtractMode::FrameRate;
             s.frameRate = "12";
             return s;
         },
         facts(640, 360), " -ss 00:00:00.000", " -y -f image2 -q:v 0 -t 00:00:40.000 -r 12",
         "/out/clip.avi-%d.jpg"},
        {"every 50 frames",
         [] {
             // No frame step is set here, so the expected select=not(mod(n\\,50)) shows the
             // default of 50; the comma inside the filter is escaped.
             auto s = whole();
             s.mode = ExtractMode::EveryFrames;
             return s;
         },
         facts(640, 360), " -ss 00:00:00.000",
         " -y -f image2 -q:v 0 -t 00:00:40.000 -vsync vfr -vf select=not(mod(n\\,50))",
         "/out/clip.avi-%d.jpg"},
        {"scene 10 %",
         [] {
             auto s = whole();
             // Likewise the default scene threshold appears as 0.1.
             s.mode = ExtractMode::SceneChange;
             return s;
         },
         facts(640, 360), " -ss 00:00:00.000",
         " -y -f image2 -q:v 0 -t 00:00:40.000 -vsync vfr -vf select=gt(scene\\,0.1)",
         "/out/clip.avi-%d.jpg"},
        {"total 10 of frames 0..1000",
         [] {
             auto s = whole();
             // The default total of 10 images over 1000 frames gives every 100th frame.
             s.mode = ExtractMode::Total;
             return s;
         },
         facts(640, 360), " -ss 00:00:00.000",
         " -y -f image2 -q:v 0 -t 00:00:40.000 -vsync vfr -vf select=not(mod(n\\,100))",
         "/out/clip.avi-%d.jpg"},
        {"total 50 of 25 frames takes every frame",
         [] {
             auto s = whole();
             // Only frames 0 to 25, one second: asking for 50 images of 25 frames gives a step
             // below one, and the expected select shows it raised to 1.
             s.range = {0, 1000, 25, 1000, 40000000, 1000};
             s.mode = ExtractMode::Total;
             s.imageAmount = "50";
             return s;
         },
         facts(640, 360), " -ss 00:00:00.000",
         " -y -f image2 -q:v 0 -t 00:00:01.000 -vsync vfr -vf select=not(mod(n\\,1))",
         "/out/clip.avi-%d.jpg"},
        {"custom without padding",
         [] {
             auto s = whole();
             s.frameSize = ExtractFrameSize::Custom;
             s.customWidth = "321";
             s.customHeight = "240";
             // Without padding the scale takes the custom size as given, 321 wide, and the aspect
             // matches it.
             s.pad = false;
             return s;
         },
         facts(640, 480), " -ss 00:00:00.000",
         " -y -f image2 -q:v 0 -aspect 321:240 -t 00:00:40.000 -vf scale=321:240", "/out/clip.avi-%d.jpg"},
        {"custom padded, same proportion",
         [] {
             auto s = whole();
             s.frameSize = ExtractFrameSize::Custom;
             s.customWidth = "320";
             // Target and 640 x 480 source are both 4:3, so the expected options have no pad.
             s.customHeight = "240";
             return s;
         },
         facts(640, 480), " -ss 00:00:00.000",
         " -y -f image2 -q:v 0 -aspect 320:240 -t 00:00:40.000 -vf scale=320:240", "/out/clip.avi-%d.jpg"},
        {"custom padded, odd width, relatively wider source",
         [] {
             auto s = whole();
             s.frameSize = ExtractFrameSize::Custom;
             s.customWidth = "321";
             // Height is kept at 100 and width follows the source ratio, about 178; the pad then
             // widens it to 322, the odd 321 made even, centring horizontally.
             s.customHeight = "100";
             return s;
         },
         facts(640, 360), " -ss 00:00:00.000",
         " -y -f image2 -q:v 0 -aspect 322:100 -t 00:00:40.000 -vf "
         "scale=100*(iw/ih):100,pad=322:100:(ow-oh*(iw/ih))/2:0:black",
         "/out/clip.avi-%d.jpg"},
        {"crop writes no aspect",
         [] {
             auto s = whole();
             s.frameSize = ExtractFrameSize::Crop;
             // Crop values are left, top, right and bottom, as the expected text shows: 110 - 10 =
             // 100 wide and 70 - 20 = 50 high, at 10, 20.
             s.crop = {10, 20, 110, 70};
             return s;
         },
         facts(640, 360), " -ss 00:00:00.000", " -y -f image2 -q:v 0 -t 00:00:40.000 -vf crop=100:50:10:20",
         "/out/clip.avi-%d.jpg"},
        {"transforms after tile",
         [] {
             auto s = whole();
             // The default 3 x 2 grid appears as tile=3x2, with the flip and turn after it.
             s.tile = true;
             s.transform.hflip = true;
             s.transform.transpose2 = true;
             return s;
         },
         facts(640, 360), " -ss 00:00:00.000",
         " -y -f image2 -q:v 0 -t 00:00:40.000 -vf tile=3x2,hflip,transpose=2", "/out/clip.avi-%d.jpg"},
        {"maximum length 5",
         [] {
             auto s = whole();
             s.maxLength = true;
             // Max length 5 cuts clip.avi to clip., and the rest of the name pattern follows.
             s.maxLengthValue = 5;
             return s;
         },
         facts(640, 360), " -ss 00:00:00.000", " -y -f image2 -q:v 0 -t 00:00:40.000", "/out/clip.-%d.jpg"},
        {"name string keeps blanks, '%' literal",
         [] {
             auto s = whole();
             s.naming = ImageNaming::AsString;
             // '%' in both the folder and the name string is doubled to %% so that the pattern's
             // own %d stays the only number; blanks in the string are kept.
             s.nameString = " a%db ";
             s.outputFolder = "/o%d/";
             return s;
         },
         facts(640, 360), " -ss 00:00:00.000", " -y -f image2 -q:v 0 -t 00:00:40.000",
         "/o%%d/ a%%db -%d.jpg"},
        {"every 2 s composed goes to the frames folder",
         [] {
             auto s = workedExample();
             // Tiled every 2 s hands composing to the program, so the pattern goes into the given
             // frames folder, joined with a '/'.
             s.tile = true;
             return s;
         },
         facts(640, 360), " -ss 00:00:10.000",
         " -y -f image2 -q:v 0 -aspect 320:242 -t 00:00:20.000 -r 0.5 -vf "
         "scale=320:320/(iw/ih),pad=320:242:0:(oh-ow/(iw/ih))/2:black",
         "/tmp/frames-x/clip.avi-%d.png"},
    };
    // Every row must build one pattern task reading /v/clip.avi; the frames folder is passed to
    // each row.
    for (const TextRow& row : rows) {
        SCOPED_TRACE(row.name);
        const ExtractJob job = buildExtractJob(row.settings(), row.facts, "/tmp/frames-x");
        ASSERT_EQ(job.tasks.size(), 1);
        const ExtractTask& t = job.tasks[0];
        EXPECT_EQ(t.inputFile, "/v/clip.avi");
        EXPECT_EQ(t.input.options, row.input);
        EXPECT_EQ(t.output.options, row.output);
        EXPECT_EQ(t.outputFile, row.file);
        EXPECT_TRUE(t.output.isPattern);
    }
}

// 40 s in 4 parts of 10 s: each task seeks to the middle of its part, 5, 15, 25 and 35 s, and
// takes one frame.
TEST(ExtractJob, ExpressSeeksTheMiddleOfEachPart) {
    ExtractSettings s = whole();
    s.mode = ExtractMode::Express;
    s.express = "4";
    s.naming = ImageNaming::AsString;
    s.nameString = "10%";
    const ExtractJob job = buildExtractJob(s, facts(640, 360), QString());
    const char* seeks[] = {" -ss 00:00:05.000", " -ss 00:00:15.000", " -ss 00:00:25.000",
                           " -ss 00:00:35.000"};
    ASSERT_EQ(job.tasks.size(), 4);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(job.tasks[k].input.options, seeks[k]);
        EXPECT_EQ(job.tasks[k].output.options, " -y -f image2 -q:v 0 -vframes 1");
        // One literal file per task: '%' stays single.
        EXPECT_EQ(job.tasks[k].outputFile, QString("/out/10%-%1.jpg").arg(k + 1));
        EXPECT_FALSE(job.tasks[k].output.isPattern);
    }
    EXPECT_FALSE(job.composite);

    s.express = "7";
    s.tile = true;
    // A frames folder given with a trailing '/' gets no second one in the task and prefix names,
    // while grids are named in the output folder.
    const ExtractJob composed = buildExtractJob(s, facts(640, 360), "/w/tmp/frames-a/");
    EXPECT_TRUE(composed.composite);
    EXPECT_EQ(composed.expectedFrames, 7);
    EXPECT_EQ(composed.tasks[6].outputFile, "/w/tmp/frames-a/10%-7.jpg");
    EXPECT_EQ(composed.names.tmpFramePrefix, "/w/tmp/frames-a/10%-");
    EXPECT_EQ(composed.names.compositePrefix, "/out/10%-");
}

// Text that does not read as a number throws invalid_argument, and a zero divisor throws
// domain_error; an empty custom width counts as unreadable.
TEST(ExtractJob, UnreadableFieldsAndZeroDivisorsThrow) {
    ExtractSettings s = whole();
    s.mode = ExtractMode::EverySeconds;
    s.everySeconds = "x";
    EXPECT_THROW(buildExtractJob(s, facts(640, 360), "/t"), std::invalid_argument);
    s.everySeconds = "0";
    EXPECT_THROW(buildExtractJob(s, facts(640, 360), "/t"), std::domain_error);
    s = whole();
    s.mode = ExtractMode::Total;
    s.imageAmount = "0";
    EXPECT_THROW(buildExtractJob(s, facts(640, 360), "/t"), std::domain_error);
    s = whole();
    s.frameSize = ExtractFrameSize::Custom;
    s.customWidth = "";
    EXPECT_THROW(buildExtractJob(s, facts(640, 360), "/t"), std::invalid_argument);
    // A composing run needs its frames folder.
    s = workedExample();
    s.tile = true;
    EXPECT_THROW(buildExtractJob(s, facts(640, 360), QString()), std::invalid_argument);
}

// The 100 limit is checked only in Express mode, and ' 101' still reads as 101 despite the blank.
TEST(ExtractJob, ExpressLimitAndBaseNames) {
    ExtractSettings s = whole();
    s.mode = ExtractMode::Express;
    s.express = " 101";
    EXPECT_TRUE(expressAboveLimit(s));
    s.express = "100";
    EXPECT_FALSE(expressAboveLimit(s));
    s.mode = ExtractMode::Total;
    s.express = "500";
    EXPECT_FALSE(expressAboveLimit(s));

    s.maxLength = true;
    s.maxLengthValue = 8; // equal to the name's length keeps it whole
    EXPECT_EQ(imageBaseName(s), "clip.avi");
    s.maxLengthValue = 7;
    EXPECT_EQ(imageBaseName(s), "clip.av");
    // The extension drops the '*.' and is lower-cased.
    EXPECT_EQ(imageExtension("*.TIFF"), "tiff");
}

TEST(ExtractJob, ExpectedFrameCount) {
    struct Row {
        const char* name;
        ExtractMode mode;
        qint64 duration;
        const char* value;
        int n;
    } rows[] = {
        {"10.4 s every 2 s", ExtractMode::EverySeconds, 10400000, "2", 6},
        {"10 s every 2 s", ExtractMode::EverySeconds, 10000000, "2", 6},
        {"10 s at 3 fps", ExtractMode::FrameRate, 10000000, "3", 31},
        {"2.5 s at 1 fps rounds half to even", ExtractMode::FrameRate, 2500000, "1", 3},
        {"express 7", ExtractMode::Express, 10000000, "7", 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExtractSettings s = whole();
        s.tile = true;
        s.mode = row.mode;
        s.range.duration = row.duration;
        // One text feeds all three fields, so whichever field the row's mode reads gets it.
        s.everySeconds = s.frameRate = s.express = row.value;
        EXPECT_EQ(expectedFrameCount(s), row.n);
    }
    ExtractSettings s = whole();
    s.tile = true; // the engine tiles All Frames: no composite pass
    EXPECT_EQ(expectedFrameCount(s), 0);
}

// Express queueing fills the first third, 1 of 4 being 8.33 rounded to 8. Running fills from 33 to
// 100, or to 67 when a composite pass follows: 1 of 4 is then 33.3 + 8.3 = 41.7, giving 42.
TEST(ExtractJob, ProgressPositions) {
    EXPECT_EQ(expressQueueProgress(1, 4), 8);  // 8.33
    EXPECT_EQ(expressQueueProgress(4, 4), 33); // 33.3
    EXPECT_EQ(expressRunProgress(0, 4, false), 33);
    EXPECT_EQ(expressRunProgress(4, 4, false), 100);
    EXPECT_EQ(expressRunProgress(4, 4, true), 67);
    EXPECT_EQ(expressRunProgress(1, 4, true), 42); // 41.67
    // taskPercent is position over duration, 5 s of 20 s being 25; 12.5 rounds to even, and a
    // negative duration gives 0.
    EXPECT_EQ(taskPercent(5000000, 20000000), 25);
    EXPECT_EQ(taskPercent(1, 8), 12); // 12.5 to even
    EXPECT_EQ(taskPercent(7, -1), 0);
    // With a composite pass the range run fills two thirds: 75 becomes 50, and 100 becomes 66.7,
    // rounded to 67.
    EXPECT_EQ(rangeRunProgress(75, 1, false), 75);
    EXPECT_EQ(rangeRunProgress(75, 1, true), 50);
    EXPECT_EQ(rangeRunProgress(100, 1, true), 67);
}

// Grid size is columns times frame width by lines times frame height: 15 x 3840 = 57600 by 15 x
// 2160 = 32400.
TEST(ExtractJob, GridSizeCheck) {
    struct Row {
        const char* name;
        std::function<void(ExtractSettings&)> change;
        MediaFacts facts;
        bool refused;
        const char* sizeText; // in the message when refused
    } rows[] = {
        {"2 x 3 of 640 x 360", [](ExtractSettings&) {}, facts(640, 360), false, ""},
        {"15 x 15 of 4K JPG too wide", [](ExtractSettings& s) { s.lines = s.columns = 15; },
         facts(3840, 2160), true, "57600 x 32400"},
        {"15 x 15 of 4K PNG over the memory cap",
         [](ExtractSettings& s) {
             s.lines = s.columns = 15;
             s.imageFormat = "*.PNG";
         },
         facts(3840, 2160), true, "57600 x 32400"},
        {"15 columns of 4400 wide frames",
         [](ExtractSettings& s) {
             s.columns = 15;
             s.lines = 1;
         },
         facts(4400, 200), true, "66000 x 200"},
        {"composed frames turned fit",
         [](ExtractSettings& s) {
             s.columns = 15;
             s.lines = 1;
             s.mode = ExtractMode::EverySeconds;
             // Frames composed by the program are turned one by one, so 15 turned 4400 x 200
             // frames make 3000 x 4400 and pass.
             s.transform.transpose1 = true;
         },
         facts(4400, 200), false, ""},
        {"engine grid turned as a whole",
         [](ExtractSettings& s) {
             s.columns = 15;
             s.lines = 1;
             // All Frames tiles in the engine, which turns the 66000 x 200 grid as a whole into
             // 200 x 66000.
             s.transform.transpose2 = true;
         },
         facts(4400, 200), true, "200 x 66000"},
        {"custom size counts",
         [](ExtractSettings& s) {
             s.columns = 15;
             s.lines = 1;
             s.frameSize = ExtractFrameSize::Custom;
             s.customWidth = "4367";
             // The odd width 4367 counts as 4368: 15 x 4368 = 65520.
             s.customHeight = "100";
         },
         facts(640, 360), true, "65520 x 100"},
        {"crop size counts",
         [](ExtractSettings& s) {
             s.columns = 15;
             s.lines = 1;
             s.frameSize = ExtractFrameSize::Crop;
             // A 4366 wide crop makes 65490, which is accepted.
             s.crop = {0, 0, 4366, 100};
         },
         facts(8000, 360), false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExtractSettings s = whole();
        s.tile = true;
        row.change(s);
        const std::optional<QString> problem = gridSizeProblem(s, row.facts);
        ASSERT_EQ(problem.has_value(), row.refused) << problem.value_or(QString()).toStdString();
        if (row.refused) {
            EXPECT_TRUE(problem->contains(row.sizeText)) << problem->toStdString();
        }
    }
    ExtractSettings s = whole();
    s.lines = s.columns = 15; // without "Multiple Frames Image" no grid is made
    EXPECT_FALSE(gridSizeProblem(s, facts(3840, 2160)));
}

} // namespace
