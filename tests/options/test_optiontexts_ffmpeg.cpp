// Source facts read from the real decoder, and option texts built from them
// run through the real ffmpeg: the outputs are probed for what the texts ask.
#include "common/extlists.h"
#include "options/codecoptions.h"
#include "options/filterpieces.h"
#include "options/framegeometry.h"
#include "options/sourcefacts_from_decoder.h"
#include "support/media.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A decoder with no source gives unloaded facts: empty description, a 0/1 frame rate, and -1 for
// unknown numbers.
TEST(SourceFactsFromDecoder, ReadsWhatTheOpenSourceHolds) {
    TFFDecoder decoder;
    const SourceFacts none = sourceFactsFrom(decoder);
    EXPECT_FALSE(none.loaded);
    EXPECT_TRUE(none.infoText.isEmpty());
    EXPECT_EQ(none.frameRateNum, 0);
    EXPECT_EQ(none.frameRateDen, 1);
    EXPECT_EQ(none.sampleRate, -1);
    EXPECT_EQ(none.channels, -1);
    EXPECT_EQ(none.width, -1);

    ASSERT_TRUE(decoder.openSource(media::h264Aac())) << decoder.lastError().toStdString();
    const SourceFacts f = sourceFactsFrom(decoder);
    EXPECT_TRUE(f.loaded);
    EXPECT_EQ(f.width, 320);
    EXPECT_EQ(f.height, 240);
    EXPECT_EQ(static_cast<double>(f.frameRateNum) / f.frameRateDen, 25.0);
    EXPECT_EQ(f.sampleRate, 44100);
    EXPECT_EQ(f.channels, 2);
    EXPECT_GT(f.containerBitRate, 0);
    // For .avi, an H.264 source gets libx264. An MPEG-2 source gets mpeg4 for .avi and flv1 for
    // .flv.
    EXPECT_EQ(codecOptions("out.avi", f), " -c:v libx264");

    ASSERT_TRUE(decoder.openSource(media::mpeg2Mpg())) << decoder.lastError().toStdString();
    const SourceFacts m = sourceFactsFrom(decoder);
    EXPECT_EQ(codecOptions("out.avi", m), " -c:v mpeg4");
    EXPECT_EQ(codecOptions("out.flv", m), " -c:v flv1");
}

// The codec rules read the names the decoder reports for the container and
// the streams, never the folder: an MPEG-4 .avi in a folder named after x264
// is not H.264, and an Xvid stream is known by its tag.
TEST(SourceFactsFromDecoder, CodecNamesComeFromTheStreamsNotThePath) {
    // The folder name contains "x264", so any leak of path text into the codec choice would show
    // as a wrong row.
    const QString dir = media::tempDir() + "/x264_clips";
    ASSERT_TRUE(QDir().mkpath(dir));
    const struct {
        const char* name;
        QStringList codecArgs;
        const char* videoCodec;
        const char* tag;
        const char* aviCodec;
    } rows[] = {
        {"mpeg4.avi", {"-c:v", "mpeg4", "-vtag", "FMP4"}, "mpeg4", "FMP4", " -c:v mpeg4"},
        {"xvid.avi", {"-c:v", "mpeg4", "-vtag", "XVID"}, "mpeg4", "XVID", " -c:v libxvid"},
        {"h264.avi", {"-c:v", "libx264", "-preset", "ultrafast"}, "h264", "H264", " -c:v libx264"},
    };
    for (const auto& row : rows) {
        const QString path = dir + "/" + row.name;
        // lavfi's testsrc makes a 1 s, 64x48, 10 fps picture with no input file. The row's
        // arguments pick the codec and, with -vtag, the tag written into the .avi.
        QStringList args{
            "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=d=1:s=64x48:r=10"};
        args << row.codecArgs << "-y" << path;
        // QProcess::execute returns ffmpeg's exit code, or a negative value when it cannot start,
        // so a missing ffmpeg fails here.
        ASSERT_EQ(QProcess::execute("ffmpeg", args), 0) << row.name;
        TFFDecoder decoder;
        ASSERT_TRUE(decoder.openSource(path)) << decoder.lastError().toStdString();
        const SourceFacts f = sourceFactsFrom(decoder);
        EXPECT_TRUE(f.infoText.contains("x264_clips")) << "the description names the path";
        EXPECT_EQ(f.formatName, "avi");
        EXPECT_EQ(f.videoCodec, row.videoCodec) << row.name;
        EXPECT_EQ(f.videoCodecTag, row.tag) << row.name;
        EXPECT_EQ(codecOptions("out.avi", f), row.aviCodec) << row.name;
    }
}

// The stream tag comes from the stream itself: a file name that holds a
// line break and a forged stream line changes neither the tag nor the codec
// names the rules read.
TEST(SourceFactsFromDecoder, StreamTagIgnoresTheFileName) {
    // The file name holds a line break followed by text shaped like a stream line with an [X264]
    // tag.
    const QString path = media::tempDir() + "/a\nStream #0: video: h264 [X264].avi";
    const QStringList args{
        "-hide_banner", "-loglevel", "error", "-f",   "lavfi", "-i", "testsrc=d=1:s=64x48:r=10",
        "-c:v",         "mpeg4",     "-vtag", "FMP4", "-y",    path};
    ASSERT_EQ(QProcess::execute("ffmpeg", args), 0);
    TFFDecoder decoder;
    ASSERT_TRUE(decoder.openSource(path)) << decoder.lastError().toStdString();
    const SourceFacts f = sourceFactsFrom(decoder);
    EXPECT_TRUE(f.infoText.contains("[X264]")) << "the description names the path";
    EXPECT_EQ(f.videoCodecTag, "FMP4");
    // codecNames() is the combined text the rules read; no "264" may reach it from the name.
    EXPECT_FALSE(f.codecNames().contains("264")) << f.codecNames().toStdString();
    EXPECT_EQ(codecOptions("out.avi", f), " -c:v mpeg4");
}

// Runs ffmpeg as the engine does: the option texts split at blanks, file
// names as single arguments.
bool runFfmpeg(const QString& input, const QString& outputOptions, const QString& output, QString& errors) {
    // -nostdin keeps ffmpeg from reading the terminal while it runs unattended.
    QStringList args{"-hide_banner", "-nostdin", "-loglevel", "error", "-i", input};
    // SkipEmptyParts drops the empty items that leading or doubled blanks in the option texts
    // would give.
    args += outputOptions.split(' ', Qt::SkipEmptyParts);
    args << output;
    QProcess p;
    p.start("ffmpeg", args);
    // This waits up to 120 s. A timeout, a crash or a nonzero exit all count as failure, with the
    // command line and stderr kept for the message.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        errors = args.join(' ') + "\n" + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

// pieces adds this row's pieces to the chains. A null audioCodec and a sampleRate of 0 mean those
// values are not checked.
struct RunRow {
    const char* what;
    const char* output;
    std::function<void(Chains&, const QString& out, const SourceFacts&)> pieces;
    const char* videoCodec;
    int width, height;
    const char* audioCodec;
    int sampleRate;
    double duration; // seconds of the output, 0 = not checked
};

TEST(OptionTextsWithFfmpeg, OutputsAreWhatTheTextsAsk) {
    TFFDecoder decoder;
    const QString source = media::h264Aac(); // 2 s, 320x240, 25 fps, H.264 + AAC 44100 Hz stereo
    ASSERT_TRUE(decoder.openSource(source));
    const SourceFacts facts = sourceFactsFrom(decoder);
    const QString dir = media::tempDir();

    // Traces: 320x240 padded into 200x200 scales to 200x150 with 25 rows above and below. The crop
    // gives 99x99, which .avi evens to 100x100 for this H.264 source. 161x121 in .rm rounds up to
    // 164x124. Speed and tempo at 200 halve the 2 s length. transpose=1 swaps the sides to
    // 240x320. Tempo 20 chains 0.5, 0.5 and 0.8.
    const RunRow rows[] = {
        {"mp4, padded custom size, volume, tempo, flip", "padded.mp4",
         [](Chains& c, const QString& out, const SourceFacts& f) {
             c.audio += volumePiece({true, 150}) + tempoPiece({true, 150});
             c.video += transformPiece({true, false, false, false});
             customSizePiece(c, {200, 200, true}, out, f);
         },
         "h264", 200, 200, "aac", 44100, 0},
        {"avi with a crop", "crop.avi",
         [](Chains& c, const QString& out, const SourceFacts& f) {
             cropPiece(c, {10, 20, 109, 119}, out, f);
         },
         "h264", 100, 100, nullptr, 0, 0},
        {"rm at a size rounded up to multiples of 4", "sized.rm",
         [](Chains& c, const QString& out, const SourceFacts& f) {
             customSizePiece(c, {161, 121, false}, out, f);
         },
         "rv20", 164, 124, nullptr, 0, 0},
        {"webm at double motion", "fast.webm",
         [](Chains& c, const QString&, const SourceFacts&) {
             c.video += speedPiece({true, 200});
             c.audio += tempoPiece({true, 200});
         },
         "vp8", 320, 240, "vorbis", 44100, 1.0},
        {"wmv turned clockwise", "turned.wmv",
         [](Chains& c, const QString&, const SourceFacts&) {
             c.video += transformPiece({false, false, true, false});
         },
         "mpeg4", 240, 320, "wmav2", 44100, 0},
        {"3gp with mono 8000 Hz sound, slow tempo chain", "phone.3gp",
         [](Chains& c, const QString&, const SourceFacts&) {
             c.audio += tempoPiece({true, 20});
         },
         "h264", 320, 240, "aac", 8000, 0},
    };
    for (const RunRow& row : rows) {
        SCOPED_TRACE(row.what);
        const QString output = QDir(dir).filePath(row.output);
        Chains c;
        // -y overwrites outputs from earlier runs. The quality text comes first, the pieces
        // follow, and closeChains runs last, because it appends -af and -vf after everything else
        // in the options.
        c.options = " -y" + qualityOptions(source, output, facts);
        row.pieces(c, output, facts);
        closeChains(c);
        QString errors;
        ASSERT_TRUE(runFfmpeg(source, c.options, output, errors)) << errors.toStdString();

        const QJsonObject video = media::probeFirstStream(output, "video");
        EXPECT_EQ(video.value("codec_name").toString(), row.videoCodec) << c.options.toStdString();
        EXPECT_EQ(video.value("width").toInt(), row.width);
        EXPECT_EQ(video.value("height").toInt(), row.height);
        // No piece in the .3gp row sets the 8000 Hz rate, so that rate has to come from the
        // quality text.
        const QJsonObject audio = media::probeFirstStream(output, "audio");
        if (row.audioCodec) {
            EXPECT_EQ(audio.value("codec_name").toString(), row.audioCodec);
        }
        if (row.sampleRate) {
            // ffprobe reports sample_rate as a string, hence toString before toInt.
            EXPECT_EQ(audio.value("sample_rate").toString().toInt(), row.sampleRate);
        }
        if (row.duration > 0) {
            EXPECT_NEAR(media::probeDuration(output), row.duration, 0.1);
        }
    }
}

// The codec text of every video container the program writes works with the
// platform's ffmpeg, from an H.264 and from an MPEG-2 source, and keeps both
// the picture and the sound.
TEST(OptionTextsWithFfmpeg, EveryVideoContainerIsWritable) {
    const QString dir = media::tempDir();
    for (const QString& source : {media::h264Aac(), media::mpeg2Mpg()}) {
        TFFDecoder decoder;
        ASSERT_TRUE(decoder.openSource(source));
        const SourceFacts facts = sourceFactsFrom(decoder);
        for (const QString& item : splitExtList(videoOutputExts)) {
            // The first character of each list entry is dropped, and the rest, lowercased, is
            // appended to the source's base name.
            const QString output = QDir(dir).filePath(QFileInfo(source).baseName() + item.mid(1).toLower());
            SCOPED_TRACE(output.toStdString());
            // -t 1 limits each output to one second, to keep the loop short.
            const QString options = " -y -t 1" + qualityOptions(source, output, facts);
            QString errors;
            ASSERT_TRUE(runFfmpeg(source, options, output, errors)) << errors.toStdString();
            QStringList kinds;
            // The codec types of all streams are collected and sorted, so the check needs exactly
            // one audio and one video stream in any order.
            for (const QJsonValue& stream : media::probe(output).value("streams").toArray())
                kinds << stream.toObject().value("codec_type").toString();
            kinds.sort();
            EXPECT_EQ(kinds, QStringList({"audio", "video"}));
        }
    }
}

} // namespace
