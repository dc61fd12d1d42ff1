// The slideshow end to end with the real ffmpeg: pictures of mixed formats
// and sizes are copied to numbered JPEGs and made into one video, whose
// length, frame size and slide colours are probed. Failures of the copy
// step stop the run before anything is encoded.

#include "workspaces/images_to_video/imagecopystep.h"
#include "workspaces/images_to_video/slideshowjob.h"

#include "engine/test_encoder_support.h"
#include "media/imageload.h"
#include "support/media.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace enctest;

namespace {

// One test picture: the file to write (extensions png, bmp, jpg and pcx, so the copy step gets
// mixed formats), the colour name handed to ffmpeg's colour source, the colour expected back when
// the video is sampled, and its width and height.
struct Slide {
    const char* name;
    const char* colour;
    QColor rgb;
    int w;
    int h;
};

// The first row is the largest picture at 320x240. The end to end test expects the whole video at
// that size, because the first picture's size is passed on as the output size.
const Slide kSlides[] = {
    {"s_red.png", "red", Qt::red, 320, 240},
    {"s_lime.bmp", "lime", Qt::green, 160, 120},
    {"s_blue.jpg", "blue", Qt::blue, 200, 150},
    {"s_yellow.pcx", "yellow", Qt::yellow, 100, 80},
};

// Builds one solid-colour picture per row in the same order as kSlides, so entry i of the result
// is always slide i. Each is made with ffmpeg's lavfi colour source, converted to rgb24, with a
// single frame.
QStringList slidePictures() {
    QStringList out;
    for (const Slide& s : kSlides)
        out.append(media::fixture(
            s.name, {"-f", "lavfi", "-i",
                     QStringLiteral("color=c=%1:s=%2x%3,format=rgb24").arg(s.colour).arg(s.w).arg(s.h),
                     "-frames:v", "1"}));
    return out;
}

// Everything a copy step reported.
struct CopyRun {
    // Every value the progress signal carried, in arrival order; with four pictures the end to end
    // test expects 25, 50, 75, 100.
    std::vector<int> progress;
    bool done = false;
    bool ok = false;
    QString message;
    // Both handlers capture this, so the run must stay alive while the step can still report.
    // Tests poll done and only then read ok and message.
    explicit CopyRun(ImageCopyStep& step) {
        QObject::connect(&step, &ImageCopyStep::progress, [this](int p) { progress.push_back(p); });
        QObject::connect(&step, &ImageCopyStep::finished, [this](bool good, const QString& m) {
            done = true;
            ok = good;
            message = m;
        });
    }
};

// The picture of video at t seconds.
QImage frameAt(const QString& video, double t) {
    // Every call writes to the same file name, and -y lets ffmpeg overwrite it. The image read
    // back is therefore the frame this call just wrote.
    const QString png = media::tempDir() + "/frame.png";
    QProcess p;
    // -ss placed before -i seeks the input to t seconds before decoding, and -frames:v 1 writes a
    // single picture.
    p.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-ss", QString::number(t),
                       "-i", video, "-frames:v", "1", png});
    // A run that fails or takes longer than 60 s gives a null image, which callers assert against.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return loadImage(png).image;
}

// True when every channel differs by less than 40, which leaves room for lossy encoding. For
// example, (255,0,0) against (230,20,10) passes, but against (200,0,0) it fails on red by 55.
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

} // namespace

TEST(SlideshowEndToEnd, MixedPicturesBecomeOneVideoPerContainer) {
    const QStringList pictures = slidePictures();
    // Each container runs the whole pipeline again: a fresh copy into its own working folder, then
    // a fresh encode.
    for (const char* ext : {"mp4", "avi", "mkv"}) {
        SCOPED_TRACE(ext);
        // The trailing slash matters because the folder is used as a name prefix:
        // slideshowCopyName("/w/tmp/", 0) gives "/w/tmp/from0.jpg".
        const QString work = media::tempDir() + "/";
        ImageCopyStep step;
        CopyRun copy(step);
        step.start(pictures, work);
        // Completion is detected by polling copy.done, so the test does not depend on whether the
        // step finishes on its own thread.
        ASSERT_TRUE(media::waitUntil([&] { return copy.done; }));
        ASSERT_TRUE(copy.ok) << copy.message.toStdString();
        // One report per picture, at 100 * copied / 4.
        EXPECT_EQ(copy.progress, (std::vector<int>{25, 50, 75, 100}));
        // Copies keep each picture's own size, and copy i holds slide i, so the sizes follow
        // kSlides.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(readImageSize(slideshowCopyName(work, i)).size, QSize(kSlides[i].w, kSlides[i].h));

        // One image per second at 25 frames per second makes four images last 4 seconds.
        SlideshowSettings s;
        s.imagesPerSecond = "1";
        s.framesPerSecond = "25";
        // Only the mp4 run gets a sound track, at half volume. The other containers are expected
        // to have no audio stream at all.
        const bool withSound = QString(ext) == "mp4";
        if (withSound) {
            s.addAudio = true;
            s.audioFile = media::audioOnlyMp3();
            s.volume = {true, 50};
        }
        const QString out = media::tempDir() + "/show." + ext;
        TFFEncoder encoder;
        ASSERT_TRUE(encoder.loadLibraries(realFfmpegFolder()));
        QString message;
        // 4 is the number of copies in the working folder. The first picture's size, 320x240,
        // becomes the frame size even though the later slides are smaller.
        ASSERT_TRUE(queueSlideshowTask(encoder, s, work, 4, out, readImageSize(pictures[0]).size, message))
            << message.toStdString();
        // The log is attached before the task starts, so no report can be missed.
        EventLog log(encoder);
        encoder.StartTask(3);
        ASSERT_TRUE(log.waitFinal());
        // Report 0 belongs to the single task that was queued.
        ASSERT_TRUE(log.reportOf(0).finished) << log.reportOf(0).errorText.toStdString();

        // Four slides of one second each, the last one too, in every container.
        EXPECT_NEAR(media::probeDuration(out), 4.0, 0.1);
        const QJsonObject video = media::probeFirstStream(out, "video");
        EXPECT_EQ(video.value("width").toInt(), 320);
        EXPECT_EQ(video.value("height").toInt(), 240);
        EXPECT_EQ(media::probeStreamCount(out, "audio"), withSound ? 1 : 0);
        for (int i = 0; i < 4; ++i) {
            // Slide i is on screen from i to i+1 seconds, so it is sampled in the middle; slide 2,
            // for example, is sampled at 2.5 s.
            const QImage f = frameAt(out, i + 0.5);
            ASSERT_FALSE(f.isNull());
            // The centre pixel is read because it is furthest from any scaled edge.
            const QColor c = f.pixelColor(f.width() / 2, f.height() / 2);
            EXPECT_TRUE(near(c, kSlides[i].rgb)) << "slide " << i << ": " << c.name().toStdString();
        }
    }
}

TEST(SlideshowEndToEnd, APictureThatCannotBeCopiedStopsTheRunNamingIt) {
    const QStringList pictures = slidePictures();
    const QString dir = media::tempDir() + "/";
    // gone.bmp starts as a real, readable picture. It fails only because it is removed after being
    // put in the list.
    ASSERT_TRUE(QFile::copy(pictures[1], dir + "gone.bmp"));
    // A named pipe with a .jpg name: it looks like a picture to the list but is not a regular
    // file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + "pipe.jpg").constData(), 0600), 0);
    for (const QString& bad : {dir + "gone.bmp", dir + "pipe.jpg"}) {
        SCOPED_TRACE(bad.toStdString());
        QStringList rows = pictures;
        // Inserted at row 2, so two good pictures come before the bad one.
        rows.insert(2, bad);
        if (bad.endsWith("gone.bmp")) {
            ASSERT_TRUE(QFile::remove(bad)); // deleted after it was listed
        }
        // The failure and its message must be the same with one worker and with two.
        for (int threads : {1, 2}) {
            const QString work = media::tempDir() + "/";
            ImageCopyStep step;
            CopyRun copy(step);
            step.start(rows, work, threads);
            ASSERT_TRUE(media::waitUntil([&] { return copy.done; }));
            EXPECT_FALSE(copy.ok);
            // The message names the exact path that failed.
            EXPECT_EQ(copy.message, "Load image file error!\n" + bad);
            // No copy may exist at the bad row's index.
            EXPECT_FALSE(QFileInfo::exists(slideshowCopyName(work, 2)));
            // Once finished has been reported, the step must no longer be running.
            EXPECT_FALSE(step.isRunning());
        }
    }
}

TEST(SlideshowEndToEnd, RefusedTaskGivesTheMessageAndLeavesNoTask) {
    TFFEncoder encoder;
    ASSERT_TRUE(encoder.loadLibraries(realFfmpegFolder()));
    SlideshowSettings s;
    QString message;
    // The folder holds no copies, so the first refusal comes from opening the input.
    const QString empty = media::tempDir() + "/";
    // Default settings, with three images claimed.
    EXPECT_FALSE(queueSlideshowTask(encoder, s, empty, 3, empty + "x.mp4", {320, 240}, message));
    EXPECT_TRUE(message.startsWith("File open error: ")) << message.toStdString();
    // Something, the failing name, must follow the prefix.
    EXPECT_GT(message.size(), QString("File open error: ").size());
    EXPECT_EQ(encoder.taskCount(), 0);

    // A copy is there but no container matches the output's name.
    ASSERT_TRUE(QFile::copy(slidePictures()[2], slideshowCopyName(empty, 0)));
    EXPECT_FALSE(queueSlideshowTask(encoder, s, empty, 3, empty + "x.nosuchformat", {320, 240}, message));
    EXPECT_TRUE(message.startsWith("Cannot do convert, error: ")) << message.toStdString();
    // Neither refusal may leave a task queued.
    EXPECT_EQ(encoder.taskCount(), 0);
}

TEST(SlideshowEndToEnd, DestroyingTheCopyStepMidRunWaitsForItsWorkers) {
    QStringList rows;
    // Forty pictures, so that two workers are still busy when the step is destroyed.
    for (int i = 0; i < 10; ++i)
        rows += slidePictures();
    const QString work = media::tempDir() + "/";
    // The flag lives outside the scope, so it can still be read after the step is gone.
    bool finished = false;
    {
        ImageCopyStep step;
        QObject::connect(&step, &ImageCopyStep::finished, [&] { finished = true; });
        step.start(rows, work, 2);
        EXPECT_TRUE(step.isRunning());
    }
    // Reports posted by the workers before they stopped go with the object.
    media::waitUntil([] { return false; }, 200);
    EXPECT_FALSE(finished);
    // Fewer files than rows shows the workers stopped before copying everything.
    EXPECT_LT(QDir(work).entryList(QDir::Files).size(), rows.size());
}
