// The frame-size rule, the size and crop pieces and closing the chains.
#include "options/framegeometry.h"

#include <gtest/gtest.h>

namespace {

// A source by its video codec's name ("" none).
SourceFacts source(const char* codec, int width = -1, int height = -1) {
    // loaded is set so the facts count as an opened source. A width or height of -1 means the size
    // is unknown, as the decoder reports with no source open.
    SourceFacts f;
    f.videoCodec = QString::fromLatin1(codec);
    f.loaded = true;
    f.width = width;
    f.height = height;
    return f;
}

// One row: the requested size, the output path whose extension picks the rule, the source's video
// codec name, and the expected "W:H" text.
struct RuleRow {
    int w, h;
    const char* output;
    const char* info;
    const char* expected;
};

// As the rows show, most containers round each odd side up to even (641 to 642). .rm rounds up to
// a multiple of 4 (641 to 644, 363 to 364). .avi and .mpeg keep odd sizes for mpeg2video and
// mpeg4, but even them for h264. .wmv with wmv2 evens the width only (642:361). The extension
// match ignores case.
TEST(FrameSizeRule, AdaptsTheSizeToTheContainer) {
    const RuleRow rows[] = {
        {641, 361, "out.mp4", "mpeg2video", "642:362"},
        {641, 361, "OUT.MP4", "mpeg2video", "642:362"},
        {641, 361, "out.rm", "h264", "644:364"},
        {642, 363, "out.rm", "h264", "644:364"},
        {640, 480, "out.rm", "h264", "640:480"},
        {641, 361, "out.avi", "mpeg2video", "641:361"},
        {641, 361, "out.avi", "h264", "642:362"},
        {641, 361, "out.mpeg", "mpeg2video", "641:361"},
        {641, 361, "out.webm", "h264", "642:362"},
        {641, 361, "out.mp", "mpeg2video", "641:361"}, // ".mp" is part of ".mpg"
        {641, 361, "out.wmv", "wmv2", "642:361"},
        {641, 361, "out.avi", "mpeg4", "641:361"},
        {641, 361, "out.wmv", "mpeg2video", "642:362"},
        {641, 361, "out.mkv", "mpeg2video", "642:362"},
        {641, 361, "out.mov", "mpeg2video", "642:362"},
        {641, 361, "out.3gp", "mpeg2video", "642:362"},
        {641, 361, "/tmp/x.avi/out", "mpeg2video", "642:362"}, // no extension
        {640, 480, "out.mp4", "h264", "640:480"},
    };
    for (const auto& row : rows) {
        const QString text = frameSizeRule(row.w, row.h, row.output, source(row.info));
        EXPECT_EQ(text, QString::fromLatin1(row.expected)) << row.output << " " << row.info;
        // The pair form must give the same numbers as the text form, so the check rebuilds "W:H"
        // from the pair and compares it.
        const FrameSize pair = frameSizeRulePair(row.w, row.h, row.output, source(row.info));
        EXPECT_EQ(QString::number(pair.width) + ':' + QString::number(pair.height), text) << row.output;
    }
}

// The rule reads codec names only: a path that names other codecs changes
// nothing.
TEST(FrameSizeRule, ReadsCodecNamesNeverThePath) {
    // The description and the format name mention other codecs through the folder name; only
    // videoCodec changes the results below.
    SourceFacts f = source("mpeg4");
    f.infoText = QStringLiteral("File: /clips/x264_wmv/a.avi\nFormat: avi\nStream #0: video: mpeg4\n");
    f.formatName = QStringLiteral("avi");
    EXPECT_EQ(frameSizeRule(641, 361, "out.avi", f), "641:361");
    EXPECT_EQ(frameSizeRule(641, 361, "out.wmv", f), "642:362");
    f.videoCodec = QStringLiteral("h264");
    EXPECT_EQ(frameSizeRule(641, 361, "out.avi", f), "642:362");
}

// The size comes from the source's own width and height. The rows expect scale and -aspect to be
// appended only when the rule changes that size, and the audio chain to be left as it was.
TEST(SizePieces, SourceSizeScalesOnlyWhenTheRuleChangesIt) {
    const struct {
        int w, h;
        const char* output;
        const char* info;
        const char* video;
        const char* options;
    } rows[] = {
        {641, 361, "out.mp4", "h264", ",scale=642:362", " -aspect 642:362"},
        {640, 480, "out.mp4", "h264", "", ""},
        {641, 361, "out.avi", "mpeg2video", "", ""},
        {641, 361, "out.wmv", "wmv2", ",scale=642:361", " -aspect 642:361"},
    };
    for (const auto& row : rows) {
        // The aggregate order is audio, video, options. The chains start filled, to show that the
        // pieces append to what is already there.
        Chains c{",volume=2", ",hflip", " -y"};
        sourceSizePiece(c, row.output, source(row.info, row.w, row.h));
        EXPECT_EQ(c.audio, ",volume=2");
        EXPECT_EQ(c.video, QString(",hflip") + row.video) << row.output;
        EXPECT_EQ(c.options, QString(" -y") + row.options) << row.output;
    }
}

// The rule is applied to the requested size first. With padding, the picture is scaled by the
// source's aspect to fit inside and padded black, centred. For 1280x720 into 640x480, 640 / (16/9)
// = 360 high, leaving (480 - 360) / 2 = 60 above and below. For 640x480 into 1280x720, 720 * 4/3 =
// 960 wide, leaving (1280 - 960) / 2 = 160 on each side. Equal proportions need only scale.
TEST(SizePieces, CustomSizeFitsThePictureWithPadding) {
    const struct {
        const char* what;
        int srcW, srcH;
        CustomSize size;
        const char* output;
        const char* info;
        const char* video;
        const char* options;
    } rows[] = {
        {"wider source: fit the width, pad above and below",
         1280,
         720,
         {640, 480, true},
         "out.mp4",
         "h264",
         ",scale=640:640/(iw/ih),pad=640:480:0:(oh-ow/(iw/ih))/2:black",
         " -aspect 640:480"},
        {"narrower source: fit the height, pad left and right",
         640,
         480,
         {1280, 720, true},
         "out.mp4",
         "h264",
         ",scale=720*(iw/ih):720,pad=1280:720:(ow-oh*(iw/ih))/2:0:black",
         " -aspect 1280:720"},
        {"same proportions: plain scale",
         1280,
         720,
         {640, 360, true},
         "out.mp4",
         "h264",
         ",scale=640:360",
         " -aspect 640:360"},
        {"without padding",
         1280,
         720,
         {641, 361, false},
         "out.mp4",
         "h264",
         ",scale=642:362",
         " -aspect 642:362"},
        {"without padding, the rule keeps odd sizes",
         1280,
         720,
         {641, 361, false},
         "out.avi",
         "mpeg2video",
         ",scale=641:361",
         " -aspect 641:361"},
        {"padding evens up after the rule",
         1280,
         720,
         {641, 361, true},
         "out.avi",
         "mpeg2video",
         ",scale=642:642/(iw/ih),pad=642:362:0:(oh-ow/(iw/ih))/2:black",
         " -aspect 642:362"},
        {"padding after the .rm rule",
         640,
         480,
         {1281, 721, true},
         "out.rm",
         "h264",
         ",scale=724*(iw/ih):724,pad=1284:724:(ow-oh*(iw/ih))/2:0:black",
         " -aspect 1284:724"},
    };
    // The chains start empty, and the audio chain must stay empty, since sizing touches only video
    // and options.
    for (const auto& row : rows) {
        Chains c;
        customSizePiece(c, row.size, row.output, source(row.info, row.srcW, row.srcH));
        EXPECT_EQ(c.video, QString::fromLatin1(row.video)) << row.what;
        EXPECT_EQ(c.options, QString::fromLatin1(row.options)) << row.what;
        EXPECT_TRUE(c.audio.isEmpty()) << row.what;
    }
}

TEST(SizePieces, CropUsesTheAdaptedAreaAtItsCorner) {
    const struct {
        CropEdges area;
        const char* output;
        const char* info;
        const char* video;
    } rows[] = {
        {{10, 20, 109, 119}, "out.mp4", "h264", ",crop=100:100:10:20"},
        {{10, 20, 109, 119}, "out.avi", "mpeg2video", ",crop=99:99:10:20"},
        {{0, 0, 321, 241}, "out.rm", "h264", ",crop=324:244:0:0"},
    };
    for (const auto& row : rows) {
        // The options start as " -y" so the check can show that a crop appends no -aspect.
        Chains c{{}, ",hflip", " -y"};
        cropPiece(c, row.area, row.output, source(row.info, 640, 480));
        EXPECT_EQ(c.video, QString(",hflip") + row.video) << row.output;
        EXPECT_EQ(c.options, " -y") << "a crop sets no aspect";
    }
}

// One leading comma is dropped from each chain, and blank chains are left out. -af comes before
// -vf, each with a leading space, and chains without a leading comma pass through unchanged.
TEST(CloseChains, AudioBeforeVideoWithoutLeadingCommas) {
    const struct {
        const char* audio;
        const char* video;
        const char* expected;
    } rows[] = {
        {",volume=1.5,atempo=2", ",hflip,vflip", " -af volume=1.5,atempo=2 -vf hflip,vflip"},
        {"", ",hflip,vflip", " -vf hflip,vflip"},
        {",atempo=1.5", "", " -af atempo=1.5"},
        {"atempo=1.5", "scale=2:2", " -af atempo=1.5 -vf scale=2:2"},
        {" ", "  ", ""},
        {"", "", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(closeChains(row.audio, row.video), QString::fromLatin1(row.expected)) << row.expected;

    // The in-place form appends the closed chains after the options already present.
    Chains c{",atempo=1.5", ",scale=640:640/(iw/ih)", " -y -aspect 640:480"};
    closeChains(c);
    EXPECT_EQ(c.options, " -y -aspect 640:480 -af atempo=1.5 -vf scale=640:640/(iw/ih)");
}

} // namespace
