#pragma once
// A batch video-to-images page with everything it works with: the real
// encoder over the real ffmpeg, the shared job runner with its progress
// dialog, the page's Transform dialog, the main window's shared values and
// scripted UI services; and small clips made with lavfi.

#include "common/ui/jobrunner.h"
#include "common/ui/numberfield.h"
#include "common/ui/progressdialog.h"
#include "engine/encoder.h"
#include "options/ui/transformdialog.h"
#include "support/media.h"
#include "support/scriptedui.h"
#include "workspaces/video_to_images/batchextractlist.h"
#include "workspaces/video_to_images/ui/batchvideotoimagespage.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace v2ibatch {

inline std::string str(const QString& s) {
    return s.toStdString();
}

// A clip of seconds at rate frames per second, 64 x 48 (or w x h), MPEG-4
// in AVI: quick to make and to decode.
inline QString clip(const QString& stem, int seconds, int rate, int w = 64, int h = 48) {
    const QString name = QString("%1_%2x%3.avi").arg(stem).arg(w).arg(h);
    return media::fixture(name, {"-f", "lavfi", "-i",
                                 QString("testsrc=s=%1x%2:r=%3:d=%4").arg(w).arg(h).arg(rate).arg(seconds),
                                 "-c:v", "mpeg4", "-q:v", "5"});
}

class BatchExtractPageTest : public ::testing::Test {
protected:
    BatchExtractPageTest() {
        encoder.loadLibraries(QFileInfo(QStandardPaths::findExecutable("ffmpeg")).absolutePath());
        runner.setDialog(&dialog);
        page = std::make_unique<BatchVideoToImagesPage>(PageContext{{&encoder}, &runner, &shared});
        page->setTransformDialog(&effects);
        page->resize(900, 640);
        page->show();
    }

    // A copy of file at dir/relative (folders made as needed).
    QString copyTo(const QString& file, const QString& relative) {
        const QString path = dir + "/" + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(QFile::copy(file, path)) << str(path);
        return path;
    }

    // Adds files through "Add Video File" and waits for the last probe.
    void add(const QStringList& paths) {
        scripted.openAnswers.enqueue(paths);
        QSignalSpy finished(page->list(), &BatchVideoList::addingFinished);
        page->vib_add->click();
        if (page->list()->adding()) {
            EXPECT_TRUE(finished.wait(60000));
        }
    }

    // Clicks "Extract Images" with folder as the answer of the folder
    // picker, and returns once nothing of the run is pending.
    void extract(const QString& folder) {
        scripted.folderAnswers.enqueue(folder);
        page->Button2->click();
        media::waitUntil(
            [&] {
                return !page->timer_vclbb->isActive() && !page->timer_ffvclbb_composite->isActive() &&
                       !page->timer_ffvclbb_padzero->isActive() && !page->timer_padzero2->isActive() &&
                       !page->timer_ffvclbb_end->isActive() && !dialog.isVisible() && !encoder.isWorking();
            },
            180000);
    }

    bool shown(const QString& text) const { return scripted.messageTexts().contains(text); }

    // The names of the files in folder, sorted, in one text.
    static std::string filesIn(const QString& folder) {
        return str(QDir(folder).entryList(QDir::Files, QDir::Name).join(' '));
    }
    // The same form for expected names.
    static std::string sortedText(QStringList names) {
        names.sort();
        return str(names.join(' '));
    }

    ScriptedUi scripted;
    TFFEncoder encoder;
    JobState state;
    JobRunner runner{state};
    Tbatchaudioc dialog;
    TransformDialog effects{QStringLiteral("Teffects_bb")};
    SharedValues shared;
    std::unique_ptr<BatchVideoToImagesPage> page;
    QString dir = media::tempDir();
};

} // namespace v2ibatch
