#pragma once
// A merge page with everything it works with: FFmux1 and FFmux2 over the
// real ffmpeg, the shared job runner with its progress dialog, the page's
// Transform, crop, processing and extraction dialogs, and scripted UI
// services. Also the generated media the merge tests share and a tone
// detector for the sound of an output.

#include "common/folders.h"
#include "common/ui/jobrunner.h"
#include "common/ui/processingdialog.h"
#include "common/ui/progressdialog.h"
#include "engine/encoder.h"
#include "options/ui/cropareadialog.h"
#include "options/ui/transformdialog.h"
#include "support/media.h"
#include "support/scriptedui.h"
#include "workspaces/merge/mergejob.h"
#include "workspaces/merge/ui/extractnewaudio.h"
#include "workspaces/merge/ui/mergepage.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace mergetest {

inline QString ffmpegFolder() {
    return QFileInfo(QStandardPaths::findExecutable(QStringLiteral("ffmpeg"))).absolutePath();
}

// 4 s, 160 x 120, 25 fps, H.264 with a key frame every second, and AAC
// carrying a 440 Hz tone.
inline QString video440() {
    return media::fixture("merge_video_440_4s.mp4",
                          {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=4", "-f", "lavfi",
                           "-i", "sine=frequency=440:sample_rate=44100:duration=4", "-c:v", "libx264",
                           "-preset", "ultrafast", "-g", "25", "-pix_fmt", "yuv420p", "-c:a", "aac",
                           "-shortest"});
}

// 3 s of a 1000 Hz tone, 48 kHz mono FLAC: a sound the mixer cannot take
// directly.
inline QString tone1000Flac() {
    return media::fixture("merge_tone_1000.flac",
                          {"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=48000:duration=3"});
}

// 3 s of a 1000 Hz tone as WAV: taken by the mixer directly.
inline QString tone1000Wav() {
    return media::fixture("merge_tone_1000_3s.wav",
                          {"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=44100:duration=3"});
}

inline QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The first audio stream of path as mono 16-bit samples at 44100 Hz.
inline std::vector<qint16> decodeSound(const QString& path) {
    QProcess p;
    p.start("ffmpeg", {"-v", "error", "-nostdin", "-i", path, "-map", "0:a:0", "-ac", "1", "-ar", "44100",
                       "-f", "s16le", "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    const QByteArray raw = p.readAllStandardOutput();
    std::vector<qint16> samples(static_cast<size_t>(raw.size() / 2));
    memcpy(samples.data(), raw.constData(), samples.size() * 2);
    return samples;
}

// The amplitude of the frequency f in samples (Goertzel): about the peak
// amplitude of a sine at f that lasts through all of them, near 0 for a
// frequency that is absent.
inline double toneAmplitude(const std::vector<qint16>& samples, double f, double rate = 44100) {
    if (samples.empty())
        return 0;
    const double w = 2 * M_PI * f / rate;
    const double coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (qint16 x : samples) {
        const double s0 = x + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(samples.size());
}

class MergePageTest : public ::testing::Test {
protected:
    MergePageTest() {
        // Working files go to a test folder, never the user's.
        QStandardPaths::setTestModeEnabled(true);
        mux1.loadLibraries(ffmpegFolder());
        runner.setDialog(&dialog);
        page = std::make_unique<MergePage>(PageContext{{&mux1, &mux2}, &runner, &shared});
        page->attachDialogs(&effects, &setcrop, &processing, &extract);
        page->resize(900, 700);
        page->show();
        dir = media::tempDir();
        work = mergeWorkFiles(workingFolder());
    }

    template <class W> W* control(const char* name) {
        W* w = page->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << "no control " << name;
        return w;
    }

    void loadVideo(const QString& path) {
        scripted.openAnswers.enqueue({path});
        control<QPushButton>("Button12")->click();
        QApplication::processEvents();
    }
    void chooseAudio(const QString& path) {
        scripted.openAnswers.enqueue({path});
        control<QPushButton>("Button13")->click();
    }
    void setMix(bool mix) {
        control<QRadioButton>(mix ? "radio_mix_mux" : "radio_remove_mux")->setChecked(true);
    }

    bool shown(const QString& text) const { return scripted.messageTexts().contains(text); }
    bool finishedShown() const { return shown(QStringLiteral("Process is finished!")); }

    // Clicks "Merge", answering the save dialog with output, and returns once
    // no step of the merge is queued or running any more.
    void mergeTo(const QString& output) {
        scripted.saveAnswers.enqueue(output);
        control<QPushButton>("Button14")->click();
        EXPECT_TRUE(media::waitUntil([&] { return !page->mergeBusy() && !dialog.isVisible(); }, 120000));
    }

    ScriptedUi scripted;
    TFFEncoder mux1;
    TFFEncoder mux2;
    JobState state;
    JobRunner runner{state};
    SharedValues shared;
    Tbatchaudioc dialog;
    TransformDialog effects{QStringLiteral("Teffects_mux")};
    CropAreaDialog setcrop{QStringLiteral("Tsetcrop_mux")};
    Tprocessing2 processing;
    Textractnewaudio extract;
    std::unique_ptr<MergePage> page;
    QString dir;
    MergeWorkFiles work;
};

} // namespace mergetest
