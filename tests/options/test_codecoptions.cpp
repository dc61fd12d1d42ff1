// Codec and quality options for each output container, from described sources.
#include "common/paths.h"
#include "options/codecoptions.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A source by its codec names ("h264", "h264/mp3": video/audio; "" none).
SourceFacts source(const char* codecs, int num, int den, int sampleRate = 44100, int channels = 2) {
    SourceFacts f;
    const QString names = QString::fromLatin1(codecs);
    // Section 0 is the text before the first slash and section 1 the text after it. So "h264/mp3"
    // gives video h264 and audio mp3, "h264" gives no audio codec, and "/pcm_s16le" gives only an
    // audio codec.
    f.videoCodec = names.section('/', 0, 0);
    f.audioCodec = names.section('/', 1, 1);
    // Marked as loaded so the rules read its codecs, rate and sound; kNone, default-constructed,
    // is the only source in these tables built without source().
    f.loaded = true;
    f.frameRateNum = num;
    f.frameRateDen = den;
    f.sampleRate = sampleRate;
    f.channels = channels;
    return f;
}

// A source with its description naming the file, as the decoder gives it.
SourceFacts named(const char* path, const char* format, const char* video, const char* tag,
                  const char* audio) {
    // Starts from a 25/1 source with no codec names, so only the fields set below and the default
    // 44100 Hz stereo sound can steer the rules.
    SourceFacts f = source("", 25, 1);
    // The description carries the path, format and video codec as plain text. Rows whose folders
    // or file names contain codec words check that the choice follows the codec and tag fields
    // instead.
    f.infoText = QStringLiteral("File: %1\nFormat: %2\nStream #0: video: %3\n").arg(path, format, video);
    f.formatName = QString::fromLatin1(format);
    f.videoCodec = QString::fromLatin1(video);
    f.videoCodecTag = QString::fromLatin1(tag);
    f.audioCodec = QString::fromLatin1(audio);
    return f;
}
// MPEG-4 video with the XVID stream tag and mp3 sound in avi; the tag is what separates it from
// the FMP4 row, which gets plain mpeg4.
SourceFacts xvid() {
    SourceFacts f = named("/v/a.avi", "avi", "mpeg4", "XVID", "mp3");
    return f;
}

// Shared sources at 25/1 fps with 44100 Hz stereo sound, so the rows built on them show each
// container's fixed options and codec choice without any rate or channel options.
const SourceFacts kH264 = source("h264/aac", 25, 1);
const SourceFacts kMpeg2 = source("mpeg2video/mp2", 25, 1);
const SourceFacts kNone; // nothing open in the decoder

// One expectation: what labels a failure, output is the file name whose extension picks the rules,
// and expected is the whole option text, where each option starts with a blank and an empty text
// means none.
struct CodecRow {
    const char* what;
    const char* output;
    SourceFacts facts;
    const char* expected;
};

class CodecOptionsTable : public testing::TestWithParam<CodecRow> {};

// The whole text is compared, so order counts too: an flv at 48000 Hz must give " -ar 44100 -c:v
// mpeg4", rate before codec, while 6 channels put " -ac 2" after the codec.
TEST_P(CodecOptionsTable, GivesTheOptionsInTableOrder) {
    const CodecRow& row = GetParam();
    EXPECT_EQ(codecOptions(QString::fromLatin1(row.output), row.facts), QString::fromLatin1(row.expected))
        << row.what;
}

// In the rate-fix rows, a numerator above 65535 makes an MPEG-2 source in avi or m4v add -r with
// numerator/denominator. 1001000/33367 (29.9997...) rounds to 30, and 2997000/100000 stays 29.97.
// Numerators 2997 and 65535 add nothing, and 6553600/100 gives 65536, above 65535, so -r is left
// out. Extensions match without regard to case or a trailing blank, and the dotted folder in
// "/tmp/a.b/out" yields no extension.
INSTANTIATE_TEST_SUITE_P(
    Sources, CodecOptionsTable,
    testing::Values(
        CodecRow{"avi from H.264", "out.avi", kH264, " -c:v libx264"},
        CodecRow{"avi from Xvid, known by the stream's tag", "out.avi", xvid(), " -c:v libxvid"},
        CodecRow{"avi from MPEG-4 in a folder named after x264 and xvid", "out.avi",
                 named("/clips/x264_xvid_mp3_wmv/a.avi", "avi", "mpeg4", "FMP4", "pcm_s16le"), " -c:v mpeg4"},
        CodecRow{"mp4 from MPEG-4 whose description names 264 and mp3", "out.mp4",
                 named("/x264/mp3.mp4", "mov,mp4,m4a,3gp,3g2,mj2", "mpeg4", "mp4v", "aac"), " -c:v mpeg4"},
        CodecRow{"raw H.264 known by its format name", "out.avi", named("/a/b.h264", "h264", "", "", ""),
                 " -c:v libx264"},
        CodecRow{"avi from MPEG-2 at 25 fps", "out.avi", kMpeg2, " -c:v mpeg4"},
        CodecRow{"avi, rate fix 1001000/33367 rounds to 30", "out.avi", source("mpeg2video", 1001000, 33367),
                 " -c:v mpeg4 -r 30"},
        CodecRow{"avi, rate fix keeps two decimals", "out.avi", source("mpeg2video", 2997000, 100000),
                 " -c:v mpeg4 -r 29.97"},
        CodecRow{"avi, numerator 2997 needs no fix", "out.avi", source("mpeg2video", 2997, 100),
                 " -c:v mpeg4"},
        CodecRow{"avi, numerator 65535 needs no fix", "out.avi", source("mpeg2video", 65535, 1),
                 " -c:v mpeg4"},
        CodecRow{"avi, a fixed rate above 65535 is left out", "out.avi", source("mpeg2video", 6553600, 100),
                 " -c:v mpeg4"},
        CodecRow{"avi from 6-channel sound", "out.avi", source("mpeg2video", 25, 1, 48000, 6),
                 " -c:v mpeg4 -ac 2"},
        CodecRow{"upper-case extension with a trailing blank", "OUT.AVI ", kH264, " -c:v libx264"},
        CodecRow{"flv from MPEG-4 with 48000 Hz stereo", "out.flv", source("mpeg4", 25, 1, 48000, 2),
                 " -ar 44100 -c:v mpeg4"},
        CodecRow{"flv from MPEG-4 with 22050 Hz 6 channels", "out.flv", source("mpeg4", 25, 1, 22050, 6),
                 " -c:v mpeg4 -ac 2"},
        CodecRow{"flv from H.264 at 11025 Hz", "out.flv", source("h264", 25, 1, 11025, 1), " -c:v libx264"},
        CodecRow{"flv from MPEG-2", "out.flv", kMpeg2, " -c:v flv1"},
        CodecRow{"swf from 48000 Hz 6 channels", "out.swf", source("h264", 25, 1, 48000, 6),
                 " -ar 44100 -ac 2"},
        CodecRow{"mp4 from H.264 with mp3 sound", "out.mp4", source("h264/mp3", 25, 1),
                 " -c:v libx264 -c:a libmp3lame"},
        CodecRow{"mp4 from MPEG-2 with mp3 sound", "out.mp4", source("mpeg2video/mp3", 25, 1),
                 " -c:v mpeg4 -c:a libmp3lame"},
        CodecRow{"mp4 from 6 channels keeps them", "out.mp4", source("h264", 25, 1, 48000, 6),
                 " -c:v libx264"},
        CodecRow{"m4v from H.264", "out.m4v", kH264, " -c:v libx264"},
        CodecRow{"m4v from MPEG-2 with the rate fix", "out.m4v", source("mpeg2video", 1001000, 33367),
                 " -c:v mpeg4 -r 30"},
        CodecRow{"mkv from 6 channels", "out.mkv", source("mpeg2video", 25, 1, 48000, 6),
                 " -c:v libx264 -ac 2"},
        CodecRow{"3gp from H.264", "out.3gp", kH264, " -c:v libx264 -ar 8000 -ac 1 -c:a aac"},
        CodecRow{"3gp from MPEG-2", "out.3gp", kMpeg2, " -c:v mpeg4 -ar 8000 -ac 1 -c:a aac"},
        CodecRow{"rm", "out.rm", kH264, " -c:v rv20"},
        CodecRow{"wmv from WMV video", "out.wmv", source("wmv3/wmav2", 25, 1), " -c:v wmv2 -c:a wmav2"},
        CodecRow{"wmv from MPEG-4 v3 in a file named .wmv", "out.wmv",
                 named("/videos/talk.wmv", "asf", "msmpeg4v3", "MP43", "wmav2"), " -c:v mpeg4 -c:a wmav2"},
        CodecRow{"wmv from H.264", "out.wmv", kH264, " -c:v mpeg4 -c:a wmav2"},
        CodecRow{"webm", "out.webm", kH264, " -f webm -c:v libvpx -c:a libvorbis"},
        CodecRow{"mts", "out.mts", kMpeg2, " -c:v libx264"},
        CodecRow{"mpg from 15 fps", "out.mpg", source("h264", 15, 1), " -r 20"},
        CodecRow{"mpg from 25 fps", "out.mpg", kH264, ""},
        CodecRow{"mpeg from 19.98 fps, 6 channels", "out.mpeg", source("h264", 1998, 100, 48000, 6),
                 " -r 20 -ac 2"},
        CodecRow{"vob from 6 channels", "out.vob", source("h264", 25, 1, 48000, 6), " -ac 2"},
        CodecRow{"asf from 6 channels", "out.asf", source("h264", 25, 1, 48000, 6), " -ac 2"},
        CodecRow{"mov gets nothing", "out.mov", source("h264/mp3", 25, 1, 48000, 6), ""},
        CodecRow{"ts gets nothing", "out.ts", source("mpeg2video", 15, 1, 48000, 6), ""},
        CodecRow{"wav gets nothing", "out.wav", source("h264", 25, 1, 48000, 6), ""},
        CodecRow{"no extension", "/tmp/a.b/out", kMpeg2, ""},
        CodecRow{"avi, nothing open", "out.avi", kNone, " -c:v mpeg4"},
        CodecRow{"mp4, nothing open", "out.mp4", kNone, " -c:v mpeg4"},
        CodecRow{"m4v, nothing open", "out.m4v", kNone, " -c:v mpeg4"},
        CodecRow{"3gp, nothing open", "out.3gp", kNone, " -c:v mpeg4 -ar 8000 -ac 1 -c:a aac"},
        CodecRow{"wmv, nothing open", "out.wmv", kNone, " -c:v mpeg4 -c:a wmav2"},
        CodecRow{"flv, nothing open", "out.flv", kNone, " -ar 44100 -c:v flv1"},
        CodecRow{"swf, nothing open", "out.swf", kNone, " -ar 44100"},
        CodecRow{"mpg, nothing open", "out.mpg", kNone, " -r 20"},
        CodecRow{"mpeg, nothing open", "out.mpeg", kNone, " -r 20"},
        CodecRow{"mkv, nothing open", "out.mkv", kNone, " -c:v libx264"}));

// A frame-rate denominator of 0 fails only where a rule divides by it; the
// job's catch-all then reports the failure.
TEST(CodecOptions, ZeroRateDenominatorThrowsWhereTheRateIsUsed) {
    // With a zero denominator and numerator 70000, avi, wmv and flv throw, since 70000 passes the
    // 65535 test and the rate is then divided. At 25/0, avi stays quiet because 25 never reaches
    // that step, while mpg and mpeg throw even at 25. An H.264 source in avi and the mkv row
    // expect no throw.
    const struct {
        const char* output;
        SourceFacts facts;
        bool throws;
    } rows[] = {
        {"out.avi", source("mpeg2video", 70000, 0), true},
        {"out.wmv", source("mpeg2video", 70000, 0), true},
        {"out.flv", source("mpeg4", 70000, 0), true},
        {"out.mpg", source("h264", 25, 0), true},
        {"out.mpeg", source("h264", 25, 0), true},
        {"out.avi", source("h264", 70000, 0), false}, // libx264: no rate needed
        {"out.avi", source("mpeg2video", 25, 0), false},
        {"out.mkv", source("mpeg2video", 70000, 0), false},
    };
    for (const auto& row : rows) {
        if (row.throws)
            EXPECT_THROW(codecOptions(row.output, row.facts), std::domain_error) << row.output;
        else
            EXPECT_NO_THROW(codecOptions(row.output, row.facts)) << row.output;
    }
    // The same domain_error comes out of qualityOptions for an mpg output, so callers of either
    // function meet it.
    EXPECT_THROW(qualityOptions("a.mpg", "b.mpg", source("h264", 25, 0)), std::domain_error);
}

TEST(CodecOptions, FileExtensionIsTakenFromTheFileNameOnly) {
    // Expected extensions run from the last dot of the part after the last slash, dot included,
    // with case and trailing blanks kept. Dots in folders count for nothing, "name." gives ".",
    // and a leading-dot name such as ".hidden" is all extension.
    const struct {
        const char* name;
        const char* ext;
    } rows[] = {{"clip.MP4", ".MP4"},
                {"/home/u/movie.tar.avi", ".avi"},
                {"/tmp/a.b/README", ""},
                {"README", ""},
                {"name.", "."},
                {"", ""},
                {"/x/.hidden", ".hidden"},
                {"out.mp4 ", ".mp4 "}};
    for (const auto& row : rows)
        EXPECT_EQ(fileExtension(row.name), QString::fromLatin1(row.ext)) << row.name;
}

// One quality case: the two bit rates use -1 for unknown, and info is a codec text in the form
// source() takes. As the rows show, expected begins with the output's codec options.
struct QualityRow {
    const char* what;
    const char* sourceName;
    const char* outputName;
    qint64 videoBitRate;
    qint64 containerBitRate;
    const char* info;
    const char* expected;
};

class QualityOptionsTable : public testing::TestWithParam<QualityRow> {};

TEST_P(QualityOptionsTable, FollowsTheSourceWithinOneContainerKind) {
    const QualityRow& row = GetParam();
    // Built at 25/1 fps so no rate option joins the text; only the two bit rates come from the
    // row.
    SourceFacts f = source(row.info, 25, 1);
    f.videoBitRate = row.videoBitRate;
    f.containerBitRate = row.containerBitRate;
    EXPECT_EQ(qualityOptions(row.sourceName, row.outputName, f), QString::fromLatin1(row.expected))
        << row.what;
}

// When source and output are of one container kind (extensions compared without case but
// untrimmed), a video bit rate that is positive and not above the container rate is kept as -b:v,
// raised to at least 1000, so 428 gives 1000. Otherwise -q:v 0 is used. -q:a 0 follows in every
// row except the wav output of the source's own kind.
INSTANTIATE_TEST_SUITE_P(
    Branches, QualityOptionsTable,
    testing::Values(QualityRow{"other container kind", "clip.avi", "out.mp4", 1500000, 1600000, "h264",
                               " -c:v libx264 -q:v 0 -q:a 0"},
                    QualityRow{"other kind, audio output", "clip.avi", "out.wav", 1500000, 1600000, "h264",
                               " -q:v 0 -q:a 0"},
                    QualityRow{"same kind, letter case ignored, bit rate kept", "clip.MP4", "out.mp4",
                               1500000, 1600000, "h264", " -c:v libx264 -b:v 1500000 -q:a 0"},
                    QualityRow{"same kind, equal rates keep the bit rate", "a.mkv", "b.mkv", 1600000, 1600000,
                               "h264", " -c:v libx264 -b:v 1600000 -q:a 0"},
                    QualityRow{"same kind, video bit rate 0", "clip.MP4", "out.mp4", 0, 1600000, "h264",
                               " -c:v libx264 -q:v 0 -q:a 0"},
                    QualityRow{"same kind, video bit rate unknown", "a.mp4", "b.mp4", -1, 1600000, "h264",
                               " -c:v libx264 -q:v 0 -q:a 0"},
                    QualityRow{"same kind, video above container", "a.mp4", "b.mp4", 1700000, 1600000, "h264",
                               " -c:v libx264 -q:v 0 -q:a 0"},
                    QualityRow{"mov with an unknown container bit rate", "a.MOV", "b.mov", 800000, -1, "h264",
                               " -q:v 0 -q:a 0"},
                    QualityRow{"same kind, audio output gets no -q:a", "a.wav", "b.wav", -1, 1411200,
                               "/pcm_s16le", " -q:v 0"},
                    QualityRow{"same kind, a rate below the encoders' minimum is raised", "a.mp4", "b.mp4",
                               428, 900, "h264", " -c:v libx264 -b:v 1000 -q:a 0"},
                    QualityRow{"same kind, the minimum itself is kept", "a.mkv", "b.mkv", 1000, 2000, "h264",
                               " -c:v libx264 -b:v 1000 -q:a 0"},
                    QualityRow{"same kind compared untrimmed", "a.mp4", "b.mp4 ", 1500000, 1600000, "h264",
                               " -c:v libx264 -q:v 0 -q:a 0"}));

} // namespace
