// The audio extraction dialog: its own encoder converts a sound to the
// working A-law WAV with the gauge following, closes itself when done,
// stays open on a refused file until Cancel, and closes at once on Cancel.
#include "mergepage_harness.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <QTimer>

namespace {

using mergetest::ffmpegFolder;

class ExtractNewAudioTest : public ::testing::Test {
protected:
    ExtractNewAudioTest() {
        QStandardPaths::setTestModeEnabled(true);
        EXPECT_TRUE(dialog.ensureLibraries({QString(), ffmpegFolder()}));
        connect();
    }
    void connect() {
        QObject::connect(dialog.Gauge1, &QProgressBar::valueChanged,
                         [this](int v) { gaugeMax = std::max(gaugeMax, v); });
    }

    // Shows the dialog modally for source; returns how long it stayed up.
    qint64 runFor(const QString& source) {
        dialog.source = source;
        QElapsedTimer clock;
        clock.start();
        QTimer guard; // never hang a test run on a dialog that stays open
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [this] {
            timedOut = true;
            dialog.Button1->click();
        });
        guard.start(60000);
        dialog.exec();
        return clock.elapsed();
    }

    ScriptedUi scripted;
    Textractnewaudio dialog;
    int gaugeMax = -1;
    bool timedOut = false;
};

TEST_F(ExtractNewAudioTest, FormAndControls) {
    EXPECT_EQ(dialog.objectName(), "Textractnewaudio");
    EXPECT_EQ(dialog.windowTitle(), "");
    EXPECT_EQ(dialog.size(), QSize(356, 73));
    EXPECT_EQ(dialog.Button1->text(), "Cancel");
    EXPECT_EQ(dialog.Gauge1->maximum(), 100);
    for (QTimer* t : {dialog.Timer1, dialog.Timer2}) {
        EXPECT_EQ(t->interval(), 1);
        EXPECT_TRUE(t->isSingleShot());
        EXPECT_FALSE(t->isActive());
    }
    EXPECT_EQ(dialog.target(), workingFolder() + "mix_newaudio.wav");
}

TEST_F(ExtractNewAudioTest, FlacIsConvertedAndTheDialogClosesItself) {
    // An older file under the name is replaced by this conversion's.
    QFile stale(dialog.target());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();

    runFor(mergetest::tone1000Flac());
    EXPECT_FALSE(timedOut) << "the dialog did not close by itself";
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.converted());
    EXPECT_EQ(gaugeMax, 100);
    EXPECT_TRUE(scripted.messageTexts().isEmpty()) << scripted.messageTexts().join("\n").toStdString();

    const QJsonObject a = media::probeFirstStream(dialog.target(), "audio");
    EXPECT_EQ(a.value("codec_name").toString(), "pcm_alaw");
    EXPECT_EQ(a.value("channels").toInt(), 2);
    EXPECT_NEAR(media::probeDuration(dialog.target()), 3.0, 0.1);
    const std::vector<qint16> sound = mergetest::decodeSound(dialog.target());
    EXPECT_GT(mergetest::toneAmplitude(sound, 1000), 2000);
}

TEST_F(ExtractNewAudioTest, UnreadableFileShowsWhyAndStaysUntilCancel) {
    const QString fake = media::tempDir() + "/notes.m4a";
    QFile f(fake);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("These are plain words, not a sound.\n");
    f.close();

    bool visibleAfterMessage = false;
    scripted.onCall = [&](const UiCall& call) {
        if (call.kind != "message")
            return;
        // Look again a little later: the dialog must still be up, idle.
        QTimer::singleShot(150, [&] {
            visibleAfterMessage = dialog.isVisible();
            dialog.Button1->click();
        });
    };
    runFor(fake);
    EXPECT_FALSE(timedOut);
    ASSERT_EQ(scripted.messages().size(), 1);
    const UiCall m = scripted.messages().first();
    EXPECT_TRUE(m.text.startsWith("File load error: ")) << m.text.toStdString();
    EXPECT_GT(m.text.size(), QString("File load error: ").size()) << "the reason follows the prefix";
    EXPECT_EQ(m.caption, "");
    EXPECT_EQ(m.icon, MsgIcon::Error);
    EXPECT_TRUE(visibleAfterMessage);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.converted());
    EXPECT_FALSE(QFileInfo::exists(dialog.target()));
}

TEST_F(ExtractNewAudioTest, CancelDuringTheConversionClosesAtOnce) {
    // Long enough that the conversion is still running when Cancel comes.
    const QString longSound = media::fixture(
        "merge_tone_long.flac", {"-f", "lavfi", "-i", "sine=frequency=300:sample_rate=8000:duration=300"});
    qint64 cancelAt = -1;
    QElapsedTimer clock;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (dialog.isVisible() && dialog.FFVCL.isWorking()) {
            poll.stop();
            cancelAt = clock.elapsed();
            dialog.Button1->click();
        }
    });
    poll.start();
    clock.start();
    runFor(longSound);
    const qint64 closedAt = clock.elapsed();
    ASSERT_GE(cancelAt, 0) << "the conversion never ran";
    EXPECT_FALSE(timedOut);
    EXPECT_LT(closedAt - cancelAt, 3000) << "Cancel must close the dialog without waiting for the conversion";
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.FFVCL.isWorking());
    EXPECT_FALSE(dialog.converted());
    EXPECT_LT(dialog.Gauge1->value(), 100);
    EXPECT_TRUE(scripted.messageTexts().isEmpty()) << scripted.messageTexts().join("\n").toStdString();
}

} // namespace
