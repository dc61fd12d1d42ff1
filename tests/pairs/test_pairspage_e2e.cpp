// Pairs runs end to end through the page's controls with the real ffmpeg;
// every output is probed.
#include "pairspage_harness.h"

#include "common/folders.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using namespace pairstest;

namespace {

// Every run that ends normally is expected to show exactly this message.
const QString kFinished = QStringLiteral("Process is finished!");

// The colour in the middle of the first frame of a video.
QColor firstFrameColour(const QString& video) {
    // Writes the first frame to a PNG with the real ffmpeg and reads the pixel at its centre. It
    // gives a default QColor if ffmpeg fails, takes over 60 s or writes no readable image, so the
    // colour checks then fail.
    const QString frame = media::tempDir() + "/frame.png";
    QProcess ffmpeg;
    ffmpeg.start(QStandardPaths::findExecutable("ffmpeg"),
                 {"-v", "error", "-y", "-i", video, "-frames:v", "1", "-f", "image2", frame});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return {};
    const QImage image(frame);
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

// Sorted, so folder listings can be compared with fixed lists.
QStringList filesIn(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::Files);
    names.sort();
    return names;
}

// There are three images and no audio. "Audio File" naming falls back to the images, and the combo
// box is back at "Image File" after the run.
TEST_F(PairsPageTest, ThreeSilentVideosNamedAfterTheImages) {
    addImages({copyOf(picture("pairs_red64.png", "red"), "a.png"),
               copyOf(picture("pairs_blue64.png", "blue"), "b.png"),
               copyOf(picture("pairs_red64.png", "red"), "image.jpg.png")});
    page->edit_customduration->setText("2");
    page->combo_namedfiles->setCurrentText("Audio File"); // no audio rows: the images name them
    page->ch_isopenfolderivb->setChecked(true);
    // A quarter of the second pair's task: its share of the bar starts at 33.
    int bar = -1;
    QTimer poll;
    poll.setInterval(2);
    // The poll checks every 2 ms for pair index 1 with the encoder working. It then feeds a
    // made-up progress report and reads the bar. If the poll never fires, bar stays -1 and the
    // check fails.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (page->run().pairIndex() == 1 && encoder.isWorking()) {
            poll.stop();
            const TProgressInfo info{0, 250'000, 1'000'000};
            page->run().onProgress(&encoder, &info);
            bar = dialog.progresstotal->value();
        }
    });
    poll.start();
    const QString out = media::tempDir();
    create(out);
    EXPECT_EQ(bar, 42); // Round((25 + 100) / 3)

    EXPECT_EQ(scripted.messageTexts(), QStringList{kFinished});
    EXPECT_EQ(str(page->combo_namedfiles->currentText()), "Image File");
    EXPECT_EQ(filesIn(out), (QStringList{"a.png.avi", "b.png.avi", "image.jpg.png.avi"}));
    for (const QString& name : filesIn(out)) {
        const QString path = out + "/" + name;
        EXPECT_NEAR(media::probeDuration(path), 2.0, 0.1) << str(name);
        EXPECT_EQ(media::probeStreamCount(path, "video"), 1) << str(name);
        EXPECT_EQ(media::probeStreamCount(path, "audio"), 0) << str(name);
        EXPECT_EQ(media::probeFirstStream(path, "video").value("width").toInt(), 64) << str(name);
    }
    // The chosen folder is saved to the shared values with a trailing slash.
    EXPECT_EQ(str(shared.batchOutputFolder), str(out + "/"));
    // The folder is opened afterwards.
    ASSERT_FALSE(scripted.calls.isEmpty());
    // With "open folder" ticked, the last UI call opens the output folder as a URL.
    EXPECT_EQ(str(scripted.calls.last().kind), "url");
    EXPECT_EQ(str(scripted.calls.last().url.toLocalFile()), str(out + "/"));
    // The lists stay; the last converted image row is selected.
    EXPECT_EQ(page->imageList().count(), 3);
    EXPECT_EQ(page->imageList().selected(), 2);
    // The job flag is cleared at the end, while the active job name stays set.
    EXPECT_FALSE(shared.selectingForJob);
    EXPECT_EQ(str(state.activeJob), "ffi2vbb");
}

TEST_F(PairsPageTest, AudioDurationPairsLastAsLongAsTheirSounds) {
    addImages({copyOf(picture("pairs_red64.png", "red"), "a.png"),
               copyOf(picture("pairs_blue64.png", "blue"), "b.png")});
    addAudios({copyOf(tone("pairs_t44_15.wav", "1.5"), "short.wav"),
               copyOf(tone("pairs_t44_25.wav", "2.5"), "long.wav")});
    page->radio_audioduration->click();
    // At 1 frame per second the picture track lasts whole seconds; 25
    // frames a second let it end with the sound.
    page->edit_fpsbb->setText("25");
    page->cb_videoformatsb->setCurrentText("*.MP4");
    page->combo_namedfiles->setCurrentText("Audio File");
    const QString out = media::tempDir();
    create(out);

    EXPECT_EQ(scripted.messageTexts(), QStringList{kFinished});
    // The outputs are named after the sounds. The sorted listing puts long before short.
    EXPECT_EQ(filesIn(out), (QStringList{"long.wav.mp4", "short.wav.mp4"}));
    EXPECT_NEAR(media::probeDuration(out + "/short.wav.mp4"), 1.5, 0.1);
    EXPECT_NEAR(media::probeDuration(out + "/long.wav.mp4"), 2.5, 0.1);
    for (const QString& name : filesIn(out)) {
        EXPECT_EQ(media::probeStreamCount(out + "/" + name, "audio"), 1) << str(name);
        EXPECT_EQ(media::probeStreamCount(out + "/" + name, "video"), 1) << str(name);
    }
}

// Two files already take the first two names for cat.png. The new output must go to -3 and leave
// both files' bytes unchanged.
TEST_F(PairsPageTest, SameSoundTwiceAndTakenNamesAreNeverOverwritten) {
    const QString out = media::tempDir();
    const QByteArray first("first"), second("second");
    for (const auto& [name, bytes] : {std::pair{"cat.png.mp4", first}, std::pair{"cat.png-2.mp4", second}}) {
        QFile f(out + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    addImages({copyOf(picture("pairs_red64.png", "red"), "cat.png")});
    page->cb_videoformatsb->setCurrentText("*.MP4");
    page->edit_customduration->setText("1");
    create(out);
    EXPECT_EQ(scripted.messageTexts(), QStringList{kFinished});
    EXPECT_EQ(filesIn(out), (QStringList{"cat.png-2.mp4", "cat.png-3.mp4", "cat.png.mp4"}));
    EXPECT_NEAR(media::probeDuration(out + "/cat.png-3.mp4"), 1.0, 0.1);
    for (const auto& [name, bytes] : {std::pair{"cat.png.mp4", first}, std::pair{"cat.png-2.mp4", second}}) {
        QFile f(out + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes) << name;
    }

    // The same sound in two rows, outputs named after it.
    page->imageList().append(page->imageList().row(0));
    const QString song = copyOf(tone("pairs_t44_15.wav", "1.5"), "song.mp3.wav");
    page->audioList().append(song);
    page->audioList().append(song);
    page->cb_videoformatsb->setCurrentText("*.AVI");
    page->combo_namedfiles->setCurrentText("Audio File");
    const QString out2 = media::tempDir();
    // Messages from the first run are cleared, so only the second run's messages are checked.
    scripted.clear();
    create(out2);
    EXPECT_EQ(scripted.messageTexts(), QStringList{kFinished});
    // Both pairs are named after the same sound, so the second output gets the -2 name.
    EXPECT_EQ(filesIn(out2), (QStringList{"song.mp3.wav-2.avi", "song.mp3.wav.avi"}));
}

TEST_F(PairsPageTest, GifAndPatternNamedImagesShowTheirOwnPicture) {
    const QString gif = copyOf(picture("pairs_green64.gif", "lime"), "anim.gif");
    // A name holding %d would be read by an image-sequence reader as a pattern. The red picture
    // must still be the one shown, not the blue img1.png.
    const QString pattern = copyOf(picture("pairs_red64.png", "red"), "img%d.png");
    copyOf(picture("pairs_blue64.png", "blue"), "img1.png"); // what a pattern reader would take
    addImages({gif, pattern});
    page->edit_customduration->setText("1");
    const QString out = media::tempDir();
    create(out);

    EXPECT_EQ(scripted.messageTexts(), QStringList{kFinished});
    EXPECT_EQ(filesIn(out), (QStringList{"anim.gif.avi", "img%d.png.avi"}));
    // The loose limits allow for the colour shift of lossy encoding.
    const QColor green = firstFrameColour(out + "/anim.gif.avi");
    EXPECT_LT(green.red(), 60);
    EXPECT_GT(green.green(), 190);
    const QColor red = firstFrameColour(out + "/img%d.png.avi");
    EXPECT_GT(red.red(), 190);
    EXPECT_LT(red.blue(), 60);
    // The GIF's JPEG copy is removed once its pair is done.
    EXPECT_FALSE(QFileInfo::exists(tmpFolder() + "anim.gif.jpg"));
}

// The second sound lasts 600 s at 8000 Hz, so the second pair runs long enough to be cancelled
// during its task.
TEST_F(PairsPageTest, CancelDuringTheSecondOfFourEndsAfterIt) {
    const QString img = picture("pairs_big.png", "blue", 640, 480);
    addImages({copyOf(img, "p1.png"), copyOf(img, "p2.png"), copyOf(img, "p3.png"), copyOf(img, "p4.png")});
    const QString beep = tone("pairs_t44_1.wav", "1");
    addAudios({copyOf(beep, "s1.wav"), copyOf(tone("pairs_tone600.wav", "600", "8000"), "s2.wav"),
               copyOf(beep, "s3.wav"), copyOf(beep, "s4.wav")});
    page->radio_audioduration->click();
    page->edit_fpsbb->setText("25");
    // Cancel as soon as the second pair's task runs.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (page->run().pairIndex() == 1 && encoder.isWorking() && dialog.isVisible()) {
            poll.stop();
            // Button1 of the progress dialog is the cancel that the run answers to.
            dialog.Button1->click();
        }
    });
    poll.start();
    const QString out = media::tempDir();
    create(out);

    // A poll still active means index 1 was never seen working with the dialog shown.
    EXPECT_FALSE(poll.isActive()) << "the second pair never ran";
    // A cancelled run shows no message at all, not even the finished one.
    EXPECT_TRUE(scripted.messageTexts().isEmpty()) << str(scripted.messageTexts().join("|"));
    EXPECT_TRUE(state.cancelRequested);
    // The first pair finished in full. Pairs three and four never started, and the run's index
    // stays at the cancelled pair.
    EXPECT_NEAR(media::probeDuration(out + "/p1.png.avi"), 1.0, 0.1);
    EXPECT_FALSE(QFileInfo::exists(out + "/p3.png.avi"));
    EXPECT_FALSE(QFileInfo::exists(out + "/p4.png.avi"));
    EXPECT_EQ(page->run().pairIndex(), 1);
}

TEST_F(PairsPageTest, MissingImageEndsTheRunAtItsPair) {
    const QString a = copyOf(picture("pairs_red64.png", "red"), "a.png");
    const QString b = copyOf(picture("pairs_blue64.png", "blue"), "b.png");
    const QString c = copyOf(picture("pairs_red64.png", "red"), "c.png");
    addImages({a, b, c});
    // The file goes after it was added, so the list still holds it when the run reaches pair 2.
    ASSERT_TRUE(QFile::remove(b));
    page->edit_customduration->setText("1");
    const QString out = media::tempDir();
    create(out);

    // The run stops with exactly one error message naming the missing image.
    ASSERT_EQ(scripted.messages().size(), 1) << str(scripted.messageTexts().join("|"));
    const UiCall m = scripted.messages().first();
    EXPECT_EQ(str(m.text), str("Can not find out the source image file:" + b));
    EXPECT_EQ(str(m.caption), "Error");
    EXPECT_EQ(m.icon, MsgIcon::Error);
    // Only the first pair's output was made. Pair 3 never ran.
    EXPECT_EQ(filesIn(out), QStringList{"a.png.avi"});
    // No row was removed; nothing shifted.
    EXPECT_EQ(page->imageList().rows(), (QStringList{a, b, c}));
    // After the error the dialog is hidden and the end timer is not running, so nothing is left
    // pending.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(page->timer_ffi2vbb_end->isActive());
}

} // namespace
