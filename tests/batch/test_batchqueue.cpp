// Queuing the batch job on the real encoder: rows are selected one by one,
// rows without sound are skipped for To Audio, rows whose file went away are
// dropped without losing the next one, joins get one task.
#include "workspaces/batch/batchjob.h"
#include "workspaces/batch/batchlist.h"

#include "engine/encoder.h"
#include "support/media.h"
#include "support/scriptedui.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

std::string str(const QString& s) {
    return s.toStdString();
}

// The files a queued task reads, in order.
QStringList taskInputs(const TFFEncoder& encoder, int task) {
    QStringList inputs;
    const QStringList args = encoder.taskArguments(task);
    for (int i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "-i")
            inputs.append(args[i + 1]);
    }
    return inputs;
}

class BatchQueueTest : public testing::Test {
protected:
    void SetUp() override {
        if (!TFFEncoder::librariesLoaded()) {
            ASSERT_TRUE(encoder.loadLibraries(QFileInfo(QStandardPaths::findExecutable("ffmpeg")).path()));
        }
        settings.outputFolder = media::tempDir();
    }
    QString copyOf(const QString& fixture, const QString& name) {
        const QString path = dir + "/" + name;
        EXPECT_TRUE(QFile::copy(fixture, path));
        return path;
    }
    void add(const QStringList& paths) {
        for (const QString& p : paths)
            ASSERT_TRUE(list.addFile(p)) << str(p);
        ui.clear();
    }

    ScriptedUi ui;
    TFFEncoder encoder;
    bool selectingForJob = false;
    BatchList list{encoder.decoder(), selectingForJob};
    BatchSettings settings;
    QString dir = media::tempDir();
};

} // namespace

TEST_F(BatchQueueTest, ToAudioSkipsTheRowWithoutSound) {
    const QString a = copyOf(media::h264Aac(), "a.mp4");
    const QString quiet = copyOf(media::silentVideo(), "quiet.mp4");
    const QString b = copyOf(media::mpeg2Mpg(), "b.mpg");
    add({a, quiet, b});
    settings.outputKind = BatchOutputKind::Audio;
    settings.targetFormat = "*.MP3";

    ASSERT_TRUE(queueBatch(encoder, list, settings, selectingForJob));
    EXPECT_FALSE(selectingForJob);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(str(ui.messages()[0].text), str("No audio stream with " + quiet));
    EXPECT_EQ(str(ui.messages()[0].caption), "");
    EXPECT_EQ(ui.messages()[0].icon, MsgIcon::Error);
    ASSERT_EQ(encoder.taskCount(), 2);
    EXPECT_EQ(taskInputs(encoder, 0), QStringList{a});
    EXPECT_EQ(taskInputs(encoder, 1), QStringList{b});
    EXPECT_TRUE(encoder.taskArguments(1).contains(settings.outputFolder + "/b.mp3"));
    // The job's selections left the list on its last row.
    EXPECT_EQ(list.selectedRow(), 2);
    EXPECT_EQ(list.count(), 3);

    // One row without sound: its message, and nothing to start.
    encoder.ClearTasks();
    list.clearAll();
    add({quiet});
    EXPECT_FALSE(queueBatch(encoder, list, settings, selectingForJob));
    EXPECT_EQ(ui.messageTexts(), QStringList{"No audio stream with " + quiet});
    EXPECT_EQ(encoder.taskCount(), 0);
}

TEST_F(BatchQueueTest, ARowWhoseFileWentAwayIsDroppedAndTheNextOneKept) {
    const QString a = copyOf(media::h264Aac(), "a.mp4");
    const QString b = copyOf(media::h264Aac(), "b.mp4");
    const QString c = copyOf(media::h264Aac(), "c.mp4");
    const QString d = copyOf(media::h264Aac(), "d.mp4");
    add({a, b, c, d});
    ASSERT_TRUE(QFile::remove(b));
    ASSERT_TRUE(QFile::remove(c));
    settings.targetFormat = "*.MKV";

    ASSERT_TRUE(queueBatch(encoder, list, settings, selectingForJob));
    EXPECT_EQ(ui.messageTexts(), (QStringList{"File load error: " + b, "File load error: " + c}));
    EXPECT_EQ(list.paths(), (QStringList{a, d}));
    ASSERT_EQ(encoder.taskCount(), 2);
    EXPECT_EQ(taskInputs(encoder, 0), QStringList{a});
    EXPECT_EQ(taskInputs(encoder, 1), QStringList{d});
    EXPECT_FALSE(selectingForJob);
}

TEST_F(BatchQueueTest, JoinQueuesOneTaskWithEveryRowAsInput) {
    const QString quiet = copyOf(media::silentVideo(), "quiet.mp4");
    const QString a = copyOf(media::h264Aac(), "a.mp4");
    const QString b = copyOf(media::mpeg2Mpg(), "b.mpg");
    add({quiet, a, b});
    settings.mode = BatchMode::Join;

    // To Audio with a silent first row: the task starts with the first row
    // that has sound.
    settings.outputKind = BatchOutputKind::Audio;
    settings.joinOutput = settings.outputFolder + "/joined.wav";
    ASSERT_TRUE(queueBatch(encoder, list, settings, selectingForJob));
    EXPECT_EQ(ui.messageTexts(), QStringList{"No audio stream with " + quiet});
    ASSERT_EQ(encoder.taskCount(), 1);
    EXPECT_EQ(taskInputs(encoder, 0), (QStringList{a, b}));
    EXPECT_TRUE(encoder.taskArguments(0).contains("-filter_complex"));

    // A mute video takes every row, the silent one too.
    encoder.ClearTasks();
    ui.clear();
    settings.outputKind = BatchOutputKind::MuteVideo;
    settings.joinOutput = settings.outputFolder + "/joined.mp4";
    ASSERT_TRUE(queueBatch(encoder, list, settings, selectingForJob));
    EXPECT_TRUE(ui.messages().isEmpty());
    ASSERT_EQ(encoder.taskCount(), 1);
    EXPECT_EQ(taskInputs(encoder, 0), (QStringList{quiet, a, b}));
}

TEST_F(BatchQueueTest, EngineRefusalsAreReportedAndStopTheQueue) {
    const QString a = copyOf(media::h264Aac(), "a.mp4");
    add({a});
    // An output name no muxer knows.
    settings.mode = BatchMode::Join;
    settings.joinOutput = settings.outputFolder + "/joined.unknownext";
    EXPECT_FALSE(queueBatch(encoder, list, settings, selectingForJob));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].text.startsWith("Cannot do convert, error: ")) << str(ui.messages()[0].text);
    EXPECT_GT(ui.messages()[0].text.size(), QString("Cannot do convert, error: ").size());
    EXPECT_EQ(str(ui.messages()[0].caption), "Error");
    EXPECT_EQ(encoder.taskCount(), 0); // the task was removed again
}
