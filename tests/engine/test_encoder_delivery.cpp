// What a finished task delivered, with the real ffmpeg on crafted sources: an
// index that promises more than the data holds, a range past the real end,
// a clip with a variable frame rate, a sound-only output, an exact cut, and
// an encoder's own complaint in a failure.

#include "engine/encoder.h"

#include "support/media.h"
#include "test_encoder_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace enctest;

namespace {

// Each test gets a fresh encoder bound to the real ffmpeg and its own temporary folder, where all
// outputs and damaged copies go.
class DeliveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(encoder.loadLibraries(realFfmpegFolder())) << encoder.lastError().toStdString();
        dir = media::tempDir();
    }
    // A copy of source cut off after fraction of its bytes.
    QString truncatedCopy(const QString& source, const QString& name, double fraction) {
        const QString copy = dir + "/" + name;
        EXPECT_TRUE(QFile::copy(source, copy));
        QFile f(copy);
        // With fraction 0.5, a 400 000-byte file becomes 200 000 bytes. The index at the front of
        // a faststart file survives, but the media data after it is cut, so the copy still claims
        // its full length.
        EXPECT_TRUE(f.resize(static_cast<qint64>(static_cast<double>(f.size()) * fraction)));
        return copy;
    }

    TFFEncoder encoder;
    QString dir;
};

// 10 s whose index (moved to the front) announces all of it.
QString indexedMp4() {
    // "-g 25" puts a keyframe every 25 frames, which is one second at 25 frames a second, so a cut
    // at 2 s starts on a keyframe.
    return media::fixture("h264_10s_faststart.mp4",
                          {"-f", "lavfi", "-i", "testsrc=d=10:s=160x120:r=25", "-c:v", "libx264", "-preset",
                           "ultrafast", "-g", "25", "-movflags", "+faststart"});
}

// 10 s of pictures whose durations vary (25 frames a second, then 10).
QString vfrMkv() {
    // Timestamps before 5 s stay as they are; later ones are stretched 2.5 times. A frame at 6 s
    // moves to 5 + 1 × 2.5 = 7.5 s, and "-t 10" ends the output at 10 s.
    return media::fixture("h264_vfr_10s.mkv",
                          {"-f", "lavfi", "-i",
                           "testsrc=d=10:s=160x120:r=25,setpts='if(lt(T,5),PTS,5/TB+(PTS-5/TB)*2.5)'", "-t",
                           "10", "-c:v", "libx264", "-preset", "ultrafast", "-fps_mode", "vfr"});
}

} // namespace

TEST_F(DeliveryTest, WhatWasWrittenIsComparedWithWhatWasAsked) {
    const QString damaged = truncatedCopy(indexedMp4(), "damaged.mp4", 0.5);
    // One row is one task. When finished is true, the run must also leave its output file; when it
    // is false, the run must fail. warns says whether a warning text is expected.
    const struct {
        const char* what;
        QString source;
        const char* inputOptions;
        const char* output;
        const char* outputOptions;
        bool finished;
        bool warns;
    } rows[] = {
        {"whole range of a source whose data ends early", damaged, " -ss 00:00:00.000", "whole.mp4",
         " -y -t 00:00:10.000 -c:v libx264 -preset ultrafast", true, true},
        {"range past the real end", damaged, " -ss 00:00:08.000", "past.mp4",
         " -y -t 00:00:02.000 -c:v libx264 -preset ultrafast", false, false},
        {"exact cut", indexedMp4(), " -ss 00:00:02.000", "exact.mp4",
         " -y -t 00:00:03.000 -c:v libx264 -preset ultrafast", true, false},
        {"variable frame rate clip", vfrMkv(), "", "vfr.mkv", " -y -c:v libx264 -preset ultrafast", true,
         false},
        {"sound only", media::h264Aac10s(), "", "sound.mp3", " -y -vn", true, false},
    };
    // Tasks are added in row order, so the second loop can pair each row with reportOf(i) by
    // position.
    for (const auto& row : rows) {
        ASSERT_FALSE(row.source.isEmpty()) << row.what;
        const int t = encoder.AddTask(row.source, inputOptions(QString::fromUtf8(row.inputOptions)));
        ASSERT_GE(t, 0) << row.what << ": " << encoder.lastError().toStdString();
        ASSERT_EQ(
            encoder.SetOutput(t, dir + "/" + row.output, outputOptions(QString::fromUtf8(row.outputOptions))),
            0)
            << row.what;
    }
    EventLog log(encoder);
    encoder.StartTask(2);
    // Reports are read only after the final report, so none of them can still be missing.
    ASSERT_TRUE(log.waitFinal());
    int i = 0;
    for (const auto& row : rows) {
        const TTerminateInfo info = log.reportOf(i++);
        EXPECT_EQ(info.finished, row.finished) << row.what << ": " << info.errorText.toStdString();
        EXPECT_EQ(info.failed, !row.finished) << row.what;
        EXPECT_EQ(!info.warningText.isEmpty(), row.warns)
            << row.what << ": " << info.warningText.toStdString();
        EXPECT_EQ(QFileInfo::exists(dir + "/" + row.output), row.finished) << row.what;
    }
    const TTerminateInfo whole = log.reportOf(0);
    // Only the first digit of the measured length is fixed, because it depends on where the cut
    // fell. The data ends early, so the length is under 10 s.
    EXPECT_TRUE(whole.warningText.startsWith("whole.mp4 is 00:00:0")) << whole.warningText.toStdString();
    EXPECT_TRUE(whole.warningText.endsWith(
        " long; 00:00:10.000 was expected. The source may be damaged or shorter than it says."))
        << whole.warningText.toStdString();
    // Half the bytes hold less than 8 s of pictures, so the kept file really is short and is more
    // than a relabelled one.
    EXPECT_LT(media::probeDuration(dir + "/whole.mp4"), 8.0);
    // The second row starts at 8 s, past the data that remains, so nothing is decoded and the run
    // fails.
    EXPECT_TRUE(log.reportOf(1).errorText.contains("past.mp4 holds no picture"))
        << log.reportOf(1).errorText.toStdString();
    // Hidden temporary outputs such as ".name.krv-…" must be gone whether their task finished or
    // failed.
    EXPECT_TRUE(QDir(dir).entryList({".*.krv-*"}, QDir::Files | QDir::Hidden).isEmpty());
}

// The encoder's own line is the reason a failure shows, with the files named.
TEST_F(DeliveryTest, FailureKeepsTheEncodersOwnComplaint) {
    const int t = encoder.AddTask(media::h264Aac(), TInputOptions{});
    ASSERT_GE(t, 0);
    // With these options libx264 fails. Its own line must reach the error text without the
    // "[error]" level tag, after the output and source names.
    ASSERT_EQ(encoder.SetOutput(t, dir + "/tiny.mp4", outputOptions(" -y -c:v libx264 -b:v 428")), 0);
    EventLog log(encoder);
    encoder.StartTask(1);
    ASSERT_TRUE(log.waitFinal());
    const TTerminateInfo info = log.reportOf(0);
    EXPECT_TRUE(info.failed);
    EXPECT_TRUE(info.errorText.startsWith("Writing tiny.mp4 from " + QFileInfo(media::h264Aac()).fileName()))
        << info.errorText.toStdString();
    EXPECT_TRUE(info.errorText.contains("[libx264] bitrate not specified")) << info.errorText.toStdString();
    EXPECT_FALSE(info.errorText.contains("[error]")) << info.errorText.toStdString();
}
