#pragma once
// A batch page with everything it works with: the real encoder over the real
// ffmpeg, the shared job runner with its progress dialog, the batch
// Transform dialog, the main window's shared values and scripted UI services.

#include "common/ui/jobrunner.h"
#include "common/ui/numberfield.h"
#include "common/ui/progressdialog.h"
#include "engine/encoder.h"
#include "options/ui/transformdialog.h"
#include "support/media.h"
#include "support/scriptedui.h"
#include "workspaces/batch/batchlist.h"
#include "workspaces/batch/ui/batchpage.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace batchtest {

inline std::string str(const QString& s) {
    return s.toStdString();
}

class BatchPageTest : public ::testing::Test {
protected:
    BatchPageTest() {
        encoder.loadLibraries(QFileInfo(QStandardPaths::findExecutable("ffmpeg")).absolutePath());
        runner.setDialog(&dialog);
        page = std::make_unique<BatchPage>(PageContext{{&encoder}, &runner, &shared});
        page->setTransformDialog(&effects);
        page->resize(840, 640);
        page->show();
    }

    template <class W> W* control(const char* name) {
        W* w = page->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << "no control " << name;
        return w;
    }

    // A copy of fixture named name in the test's folder.
    QString copyOf(const QString& fixture, const QString& name) {
        const QString path = dir + "/" + name;
        EXPECT_TRUE(QFile::copy(fixture, path)) << str(path);
        return path;
    }

    // Adds files through "Add Video File", then forgets the calls made so far.
    void add(const QStringList& paths) {
        scripted.openAnswers.enqueue(paths);
        QSignalSpy finished(page->list(), &BatchList::addingFinished);
        page->SpeedButton5->click();
        if (page->list()->adding()) {
            EXPECT_TRUE(finished.wait(60000));
        }
        scripted.clear();
    }

    bool shown(const QString& text) const { return scripted.messageTexts().contains(text); }

    // Clicks "Convert" and returns once nothing is pending: no start timer,
    // no progress dialog, no running task, no end timer.
    void convert() {
        page->Button9->click();
        media::waitUntil(
            [&] {
                return !page->timer_batch->isActive() && !dialog.isVisible() && !encoder.isWorking() &&
                       !page->timer_ffbatch_end->isActive();
            },
            180000);
    }

    // Runs fn once the progress dialog is shown (from inside its event loop).
    void whenDialogShown(std::function<void()> fn) { media::whenVisible(&dialog, page.get(), std::move(fn)); }

    ScriptedUi scripted;
    TFFEncoder encoder;
    JobState state;
    JobRunner runner{state};
    Tbatchaudioc dialog;
    TransformDialog effects{QStringLiteral("Teffects_batch")};
    SharedValues shared;
    QString& lastAddFolder = shared.lastAddFolder;
    bool& selectingForJob = shared.selectingForJob;
    std::unique_ptr<BatchPage> page;
    QString dir = media::tempDir();
};

} // namespace batchtest
