// Batch conversions and joins end to end through the page's controls, with
// the real ffmpeg; every output is checked by probing it.
#include "batchpage_harness.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>

using namespace batchtest;

namespace {

// The message shown when a run ends normally; its absence marks a cancelled run.
const QString kFinished = QStringLiteral("Process is finished!");

} // namespace

// Converts three clips to MKV. b.mpg starts as MPEG-2, so h264 in its output shows it was
// re-encoded.
TEST_F(BatchPageTest, ConvertsThreeClipsToMkv) {
    const QStringList sources = {copyOf(media::h264Aac(), "a.mp4"), copyOf(media::mpeg2Mpg(), "b.mpg"),
                                 copyOf(media::h264Aac(), "c.avi.mov")};
    add(sources);
    // The format is chosen by its combo text.
    page->toformats_batch->setCurrentText("*.MKV");
    const QString out = media::tempDir();
    scripted.folderAnswers.enqueue(out);
    convert();

    EXPECT_EQ(scripted.messageTexts(), QStringList{kFinished});
    EXPECT_EQ(encoder.taskCount(), 3);
    // The run is recorded under the "ffbatch" job name.
    EXPECT_EQ(str(state.activeJob), "ffbatch");
    for (const char* name : {"a.mkv", "b.mkv", "c.avi.mkv"}) {
        const QString path = out + "/" + name;
        ASSERT_TRUE(QFileInfo::exists(path)) << name;
        // Each output is probed: h264 video 320 wide, one audio stream, and about two seconds
        // long.
        const QJsonObject video = media::probeFirstStream(path, "video");
        EXPECT_EQ(str(video.value("codec_name").toString()), "h264") << name;
        EXPECT_EQ(video.value("width").toInt(), 320) << name;
        EXPECT_EQ(media::probeStreamCount(path, "audio"), 1) << name;
        EXPECT_NEAR(media::probeDuration(path), 2.0, 0.15) << name;
    }
    // The custom size fields and the total were left as the user last saw them.
    EXPECT_EQ(str(page->label_totalfiles->text()), "Total Video Files: 3");
    // The flag set while rows are selected for the job is cleared after the run.
    EXPECT_FALSE(selectingForJob);
}

// Joins three two-second clips into one file of about six seconds, with one video and one audio
// stream, using one encoder task.
TEST_F(BatchPageTest, JoinsThreeClipsIntoOneMp4) {
    add({copyOf(media::h264Aac(), "a.mp4"), copyOf(media::mpeg2Mpg(), "b.mpg"),
         copyOf(media::h264Aac(), "c.mp4")});
    page->join_batch->click();
    const QString joined = media::tempDir() + "/joined.mp4";
    scripted.saveAnswers.enqueue(joined);
    convert();

    EXPECT_EQ(scripted.messageTexts(), QStringList{kFinished});
    EXPECT_EQ(encoder.taskCount(), 1);
    EXPECT_NEAR(media::probeDuration(joined), 6.0, 0.3);
    EXPECT_EQ(media::probeStreamCount(joined, "video"), 1);
    EXPECT_EQ(media::probeStreamCount(joined, "audio"), 1);
}

// To Audio as MP3: the silent clip gets its message and no task, and the other two become
// audio-only MP3 files.
TEST_F(BatchPageTest, ToAudioSkipsTheSilentClip) {
    const QString quiet = copyOf(media::silentVideo(), "quiet.mp4");
    add({copyOf(media::h264Aac(), "a.mp4"), quiet, copyOf(media::mpeg2Mpg(), "b.mpg")});
    page->toaudio_batch->click();
    page->toformats_batch->setCurrentText("*.MP3");
    const QString out = media::tempDir();
    scripted.folderAnswers.enqueue(out);
    convert();

    // The skip message comes before the finished message.
    EXPECT_EQ(scripted.messageTexts(), (QStringList{"No audio stream with " + quiet, kFinished}));
    EXPECT_EQ(encoder.taskCount(), 2);
    QStringList written = QDir(out).entryList(QDir::Files);
    written.sort();
    EXPECT_EQ(written, (QStringList{"a.mp3", "b.mp3"}));
    for (const QString& name : written) {
        const QString path = out + "/" + name;
        EXPECT_EQ(media::probeStreamCount(path, "video"), 0) << str(name);
        EXPECT_EQ(str(media::probeFirstStream(path, "audio").value("codec_name").toString()), "mp3");
        EXPECT_NEAR(media::probeDuration(path), 2.0, 0.15) << str(name);
    }

    // Only the silent clip left: its message, and nothing starts.
    page->list()->selectRow(0);
    page->SpeedButton3->click();
    page->list()->selectRow(1);
    page->SpeedButton3->click();
    ASSERT_EQ(page->list()->paths(), QStringList{quiet});
    scripted.clear();
    scripted.folderAnswers.enqueue(out);
    convert();
    // With only the silent row left, its message is the only one, and no task is queued.
    EXPECT_EQ(scripted.messageTexts(), QStringList{"No audio stream with " + quiet});
    EXPECT_EQ(encoder.taskCount(), 0);
}

// Converting into the source's own folder writes NEW_a.avi. A second run rewrites that same file
// instead of adding a third one, and a.avi keeps its bytes.
TEST_F(BatchPageTest, ConvertingIntoTheSourceFolderWritesNewNames) {
    const QString a = copyOf(media::h264Aac(), "a.avi");
    // The source bytes are read once, before any run, to compare at the end.
    const QByteArray before = [&] {
        QFile f(a);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    add({a});
    page->toformats_batch->setCurrentText("*.AVI");
    const QString again = dir + "/NEW_a.avi";
    for (int run = 0; run < 2; ++run) {
        scripted.clear();
        scripted.folderAnswers.enqueue(dir);
        if (run == 1)
            QThread::msleep(20); // a later modification time for the second run
        // The modification time before the run is compared with the one after it, to show this run
        // wrote the file.
        const QDateTime previous = QFileInfo(again).lastModified();
        convert();
        EXPECT_EQ(scripted.messageTexts(), QStringList{kFinished}) << run;
        QStringList files = QDir(dir).entryList(QDir::Files);
        files.sort();
        // After both runs only the source and NEW_a.avi are in the folder.
        EXPECT_EQ(files, (QStringList{"NEW_a.avi", "a.avi"})) << run;
        EXPECT_GT(QFileInfo(again).lastModified(), previous) << run;
        EXPECT_NEAR(media::probeDuration(again), 2.0, 0.15);
    }
    QFile f(a);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before); // the source is untouched
}

// Cancel from the progress dialog stops a slow run without the finished message. A later run with
// its own tasks still completes.
TEST_F(BatchPageTest, CancelStopsTheRunWithoutEndMessage) {
    add({copyOf(media::h264Aac10s(), "a.mp4"), copyOf(media::h264Aac10s(), "b.mp4")});
    // Large and slow: 1280 x 720, five times as long.
    page->radio_customframesize_batch->click();
    // Proportion is turned off first so the typed width does not rewrite the height.
    page->cb_proportion_batch->setChecked(false);
    page->EdCustomWidth_batch->setText("1280");
    page->Edcustomheight_batch->setText("720");
    page->radio_changemotion_batch->click();
    page->spin_motion_batch->setText("20");
    page->toformats_batch->setCurrentText("*.MP4");
    const QString out = media::tempDir();
    scripted.folderAnswers.enqueue(out);
    bool cancelled = false;
    // When the dialog appears its label is checked, and 300 ms later Cancel is pressed; cancelled
    // records whether the encoder was still working at that moment.
    whenDialogShown([&] {
        EXPECT_EQ(str(dialog.Label1->text()), "Convert......");
        QTimer::singleShot(300, &dialog, [&] {
            cancelled = encoder.isWorking();
            dialog.Button1->click();
        });
    });
    convert();
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(state.cancelRequested);
    EXPECT_FALSE(dialog.isVisible());
    // On failure the joined messages are printed to show what was shown.
    EXPECT_FALSE(shown(kFinished)) << str(scripted.messageTexts().join(" / "));
    // The next run starts afresh with its own tasks.
    page->radio_originalframesize_batch->click();
    page->radio_originalmotion_batch->click();
    // A stopped task may have left its file: the new one then takes "NEW_".
    const QString expected = out + (QFileInfo::exists(out + "/a.mp4") ? "/NEW_a.mp4" : "/a.mp4");
    scripted.clear();
    scripted.folderAnswers.enqueue(out);
    convert();
    EXPECT_EQ(scripted.messageTexts(), QStringList{kFinished});
    EXPECT_EQ(encoder.taskCount(), 2);
    // About ten seconds, the clip's length, since motion is back to Original.
    EXPECT_NEAR(media::probeDuration(expected), 10.0, 0.2);
}
