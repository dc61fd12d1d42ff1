// Whole merges through the page on generated media: a 4 s video with a
// 440 Hz tone and a 3 s sound with a 1000 Hz tone. Remove mode, mix mode
// through the extraction dialog and the mixer, and the ways a merge must
// stop without writing an output.
#include "mergepage_harness.h"

#include "media/ui/rangeslider.h"

#include <QTimer>

namespace {

using mergetest::MergePageTest;

// Amplitudes of the two tones and of a frequency neither holds.
struct Tones {
    double low = 0;  // 440 Hz
    double high = 0; // 1000 Hz
    double off = 0;  // 2500 Hz
};

Tones tonesOf(const QString& path) {
    const std::vector<qint16> s = mergetest::decodeSound(path);
    return {mergetest::toneAmplitude(s, 440), mergetest::toneAmplitude(s, 1000),
            mergetest::toneAmplitude(s, 2500)};
}

class MergeEndToEnd : public MergePageTest {
protected:
    // The captions of the progress dialog, in the order it showed them.
    QStringList captions;
    MergeEndToEnd() {
        auto* poll = new QTimer(page.get());
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, [this] {
            const QString c = dialog.Label1->text();
            if (dialog.isVisible() && (captions.isEmpty() || captions.last() != c))
                captions << c;
        });
        poll->start();
    }
};

TEST_F(MergeEndToEnd, RemoveModeTakesTheAudioFileForTheChosenLength) {
    struct Case {
        const char* name;
        int startFrame; // of 100 frames in 4 s
        bool durationAsAudio;
        double seconds;      // the output
        double videoSeconds; // its picture
    };
    const QList<Case> cases = {
        {"whole video", 0, false, 4.0, 4.0},
        {"as the audio", 0, true, 3.0, 3.0},
        {"from 2 s, as the audio", 50, true, 3.0, 2.0}, // the picture ends first
    };
    loadVideo(mergetest::video440());
    chooseAudio(mergetest::tone1000Flac());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scripted.clear();
        captions.clear();
        control<RangeSlider>("split_begin_mux")->setValue(c.startFrame);
        control<QRadioButton>(c.durationAsAudio ? "radio_durationasaudio_mux" : "radio_durationasvideo_mux")
            ->setChecked(true);
        const QString out = dir + "/remove_" + QString::number(c.startFrame) + "_" +
                            QString::number(c.durationAsAudio) + ".mp4";
        mergeTo(out);
        EXPECT_TRUE(finishedShown()) << scripted.messageTexts().join("\n").toStdString();
        EXPECT_EQ(captions, QStringList{"Merge......"}) << "no first stage, no mix";
        EXPECT_EQ(mux1.taskCount(), 0);
        EXPECT_EQ(media::probeStreamCount(out, "video"), 1);
        EXPECT_EQ(media::probeStreamCount(out, "audio"), 1);
        EXPECT_NEAR(media::probeDuration(out), c.seconds, 0.15);
        const QJsonObject video = media::probeFirstStream(out, "video");
        EXPECT_NEAR(video.value("duration").toString().toDouble(), c.videoSeconds, 0.15);
        const Tones t = tonesOf(out);
        EXPECT_GT(t.high, 1500);
        EXPECT_LT(t.low, 150) << "the video's own sound is removed";
    }
}

TEST_F(MergeEndToEnd, MixAfterTheBeginningWithAFlacHoldsBothTones) {
    loadVideo(mergetest::video440());
    chooseAudio(mergetest::tone1000Flac());
    setMix(true);
    control<RangeSlider>("split_begin_mux")->setValue(25); // 1 s
    const QString out = dir + "/mixed.mp4";
    mergeTo(out);
    EXPECT_TRUE(finishedShown()) << scripted.messageTexts().join("\n").toStdString();
    EXPECT_EQ(captions, (QStringList{"Gather Audio Information......", "Merge......"}));

    // One first-stage task wrote both working files from the start point.
    ASSERT_EQ(mux1.taskCount(), 1);
    const QString first = mux1.taskArguments(0).join(' ');
    EXPECT_TRUE(first.contains("mix_v2a.wav") && first.contains("mix_v2v.avi")) << first.toStdString();
    EXPECT_NEAR(media::probeDuration(work.videoSound), 3.0, 0.1);
    EXPECT_EQ(media::probeStreamCount(work.videoCopy, "audio"), 0);
    // The FLAC went through the extraction dialog, the mix is 44100 Hz stereo.
    EXPECT_EQ(media::probeFirstStream(work.newAudio, "audio").value("codec_name").toString(), "pcm_alaw");
    const QJsonObject mixed = media::probeFirstStream(work.mixed, "audio");
    EXPECT_EQ(mixed.value("sample_rate").toString(), "44100");
    EXPECT_EQ(mixed.value("channels").toInt(), 2);

    EXPECT_EQ(media::probeStreamCount(out, "video"), 1);
    EXPECT_EQ(media::probeStreamCount(out, "audio"), 1);
    EXPECT_NEAR(media::probeDuration(out), 3.0, 0.15);
    const Tones t = tonesOf(out);
    EXPECT_GT(t.low, 1500) << "the video's own sound";
    EXPECT_GT(t.high, 1500) << "the audio file's sound";
    EXPECT_LT(t.off, 150);
}

TEST_F(MergeEndToEnd, MixAtTheBeginningWithAWavReadsTheVideoItself) {
    QFile::remove(work.newAudio);
    loadVideo(mergetest::video440());
    chooseAudio(mergetest::tone1000Wav()); // the mixer reads it directly
    setMix(true);
    control<QRadioButton>("radio_durationasaudio_mux")->setChecked(true);
    const QString out = dir + "/mixed_at_0.mp4";
    mergeTo(out);
    EXPECT_TRUE(finishedShown()) << scripted.messageTexts().join("\n").toStdString();
    ASSERT_EQ(mux1.taskCount(), 1);
    EXPECT_FALSE(mux1.taskArguments(0).join(' ').contains("mix_v2v.avi"));
    ASSERT_EQ(mux2.taskCount(), 1);
    const QString final = mux2.taskArguments(0).join(' ');
    // The video itself is read from 0, with its probed demuxer and plain files only.
    EXPECT_TRUE(
        final.contains("-ss 00:00:00.000 -f mov -protocol_whitelist file -i " + mergetest::video440()))
        << final.toStdString();
    EXPECT_FALSE(QFileInfo::exists(work.newAudio)) << "no extraction for a WAV";
    EXPECT_NEAR(media::probeDuration(out), 3.0, 0.15) << "the audio file's own length";
    const Tones t = tonesOf(out);
    EXPECT_GT(t.low, 1500);
    EXPECT_GT(t.high, 1500);
}

TEST_F(MergeEndToEnd, AStaleConvertedSoundIsNeverMixed) {
    // An earlier run's converted sound, with a tone of its own.
    const QString stale = media::fixture(
        "merge_tone_2500.wav", {"-f", "lavfi", "-i", "sine=frequency=2500:sample_rate=44100:duration=3"});
    QFile::remove(work.newAudio);
    ASSERT_TRUE(QFile::copy(stale, work.newAudio));
    // The audio file itself cannot be converted.
    const QString fake = dir + "/song.m4a";
    QFile f(fake);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a sound at all");
    f.close();

    // The dialog says why and stays; the user cancels it.
    scripted.onCall = [&](const UiCall& call) {
        if (call.text.startsWith("File load error: "))
            QTimer::singleShot(20, [&] { extract.Button1->click(); });
    };
    loadVideo(mergetest::video440());
    chooseAudio(fake);
    setMix(true);
    const QString out = dir + "/never.mp4";
    mergeTo(out);
    const QStringList texts = scripted.messageTexts();
    ASSERT_EQ(texts.size(), 2) << texts.join("\n").toStdString();
    EXPECT_TRUE(texts[0].startsWith("File load error: "));
    EXPECT_EQ(texts[1], "The audio file could not be converted: " + fake);
    EXPECT_EQ(scripted.messages()[1].icon, MsgIcon::Error);
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_FALSE(QFileInfo::exists(work.newAudio)) << "the stale file is gone, not mixed";
    EXPECT_EQ(mux2.taskCount(), 0);
}

TEST_F(MergeEndToEnd, CancelWhileMixingEndsTheMerge) {
    // A long sound and small blocks keep the mixer busy long enough.
    const QString longSound =
        media::fixture("merge_tone_1000_60s.wav",
                       {"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=44100:duration=60"});
    page->AudioEditor2.setBlockFrames(256);
    QFile::remove(work.mixed);
    bool cancelled = false;
    media::whenVisible(&processing, page.get(), [&] {
        cancelled = true;
        processing.Button1->click();
    });
    loadVideo(mergetest::video440());
    chooseAudio(longSound);
    setMix(true);
    const QString out = dir + "/cancelled.mp4";
    mergeTo(out);
    ASSERT_TRUE(cancelled) << "the mix never showed its progress";
    EXPECT_FALSE(processing.isVisible());
    EXPECT_FALSE(finishedShown());
    EXPECT_TRUE(scripted.messageTexts().isEmpty()) << scripted.messageTexts().join("\n").toStdString();
    EXPECT_EQ(captions, QStringList{"Gather Audio Information......"}) << "no final stage";
    EXPECT_EQ(mux2.taskCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_FALSE(QFileInfo::exists(work.mixed)) << "an aborted mix leaves no file";
    EXPECT_TRUE(page->isEnabled());
    EXPECT_TRUE(control<QPushButton>("Button14")->isEnabled());
}

} // namespace
