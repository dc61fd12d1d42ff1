#pragma once
// A Cut page with everything it works with: the real encoder over the real
// ffmpeg, the shared job runner with its progress dialog, the page's
// Transform and crop dialogs, and scripted UI services.

#include "common/ui/jobrunner.h"
#include "common/ui/numberfield.h"
#include "common/ui/progressdialog.h"
#include "engine/encoder.h"
#include "media/ui/rangeselection.h"
#include "options/ui/cropareadialog.h"
#include "options/ui/transformdialog.h"
#include "support/media.h"
#include "support/scriptedui.h"
#include "workspaces/cut/ui/cutpage.h"

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace cuttest {

inline QString ffmpegFolder() {
    return QFileInfo(QStandardPaths::findExecutable(QStringLiteral("ffmpeg"))).absolutePath();
}

// 10 s, 160 x 120, 25 fps, H.264 + AAC with a key frame every second, so
// that seeking lands near its target.
inline QString h264ShortGop() {
    return media::fixture("cut_h264_aac_gop25_160x120_10s.mp4",
                          {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=10", "-f", "lavfi",
                           "-i", "sine=frequency=440:sample_rate=44100:duration=10", "-c:v", "libx264",
                           "-preset", "ultrafast", "-g", "25", "-pix_fmt", "yuv420p", "-c:a", "aac",
                           "-shortest"});
}

inline QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class CutPageTest : public ::testing::Test {
protected:
    CutPageTest() {
        // Working files (the crop frame) go to a test folder, never the user's.
        QStandardPaths::setTestModeEnabled(true);
        encoder.loadLibraries(ffmpegFolder());
        runner.setDialog(&dialog);
        page = std::make_unique<CutPage>(PageContext{{&encoder}, &runner, &shared});
        page->attachDialogs(&effects, &setcrop);
        page->resize(840, 620);
        page->show();
        dir = media::tempDir();
    }

    template <class W> W* control(const char* name) {
        W* w = page->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << "no control " << name;
        return w;
    }

    // Loads path as the "Load Video File ..." button does, and lets the
    // previews settle.
    void load(const QString& path) {
        scripted.openAnswers.enqueue({path});
        control<QPushButton>("Button5")->click();
        QApplication::processEvents();
    }

    // Whether a message with this text was shown.
    bool shown(const QString& text) const { return scripted.messageTexts().contains(text); }

    // Clicks "Cut", answering the save dialog with output ("" cancels it),
    // and returns once nothing is pending any more: no start timer, no
    // progress dialog, no running task, no end timer.
    void cutTo(const QString& output) {
        scripted.saveAnswers.enqueue(output);
        control<QPushButton>("Button7")->click();
        media::waitUntil(
            [&] {
                return !page->timer_cut->isActive() && !dialog.isVisible() && !encoder.isWorking() &&
                       !page->timer_ffcut_end->isActive();
            },
            120000);
    }

    // Runs fn once the progress dialog is shown (from inside its event loop).
    void whenDialogShown(std::function<void()> fn) { media::whenVisible(&dialog, page.get(), std::move(fn)); }

    ScriptedUi scripted;
    TFFEncoder encoder;
    JobState state;
    JobRunner runner{state};
    SharedValues shared;
    Tbatchaudioc dialog;
    TransformDialog effects{QStringLiteral("Teffects_cut")};
    CropAreaDialog setcrop{QStringLiteral("Tsetcrop_cut")};
    std::unique_ptr<CutPage> page;
    QString dir;
};

} // namespace cuttest
