#pragma once
// A video-to-images page with everything its extraction works with: the real
// encoder over the real ffmpeg, the shared job runner with its progress
// dialog, the page's Transform and crop dialogs, and scripted UI services.

#include "common/folders.h"
#include "common/ui/jobrunner.h"
#include "common/ui/numberfield.h"
#include "common/ui/progressdialog.h"
#include "engine/encoder.h"
#include "media/ui/rangeselection.h"
#include "options/ui/cropareadialog.h"
#include "options/ui/transformdialog.h"
#include "support/media.h"
#include "support/scriptedui.h"
#include "workspaces/video_to_images/ui/videotoimagespage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace v2itest {

class V2iPageTest : public ::testing::Test {
protected:
    V2iPageTest() {
        // Working files (tmp, the crop frame) go to a test folder.
        QStandardPaths::setTestModeEnabled(true);
        FFVCL.setObjectName("FFVCL");
        FFVCL.loadLibraries(QFileInfo(QStandardPaths::findExecutable("ffmpeg")).absolutePath());
        runner.setDialog(&dialog);
        page = std::make_unique<VideoToImagesPage>(PageContext{{&FFVCL}, &runner, &shared});
        page->attachDialogs(&effects, &crop);
        page->resize(840, 640);
        page->show();
    }

    void load(const QString& path) {
        page->loadExtractVideo(path);
        QTest::qWait(30); // the deferred preview decodes
    }

    // Nothing of a run is pending: no timer, no dialog, no task.
    bool idle() const {
        for (QTimer* t : {page->timer_vcl, page->timer_ffvcl_composite, page->timer_ffvcl_padzero,
                          page->timer_padzero, page->timer_ffvcl_end})
            if (t->isActive())
                return false;
        // Express tasks are queued one per step of the event loop.
        const auto* queue = page->findChild<QTimer*>("timer_vcl_queue");
        return !(queue && queue->isActive()) && !dialog.isVisible() && !FFVCL.isWorking();
    }

    // Clicks "Extract Images", answering the folder picker with folder ("":
    // cancel), and returns once the run has ended.
    void extractTo(const QString& folder) {
        ui.folderAnswers.enqueue(folder);
        page->btn_extract->click(); // returns once the progress dialog closed
        EXPECT_TRUE(media::waitUntil([&] { return idle(); }, 120000));
    }

    static QStringList files(const QString& folder) {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }
    // base-1.ext .. base-count.ext in name order.
    static QStringList numbered(const QString& base, int count, const QString& ext, int width = 0) {
        QStringList out;
        for (int i = 1; i <= count; ++i)
            out << base + '-' + QStringLiteral("%1").arg(i, width, 10, QLatin1Char('0')) + '.' + ext;
        out.sort();
        return out;
    }
    // The frames folders of runs left in tmp.
    static QStringList framesFolders() {
        return QDir(tmpFolder()).entryList({"frames-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    bool endMessageShown() const { return ui.messageTexts().contains("Process is finished!"); }

    ScriptedUi ui;
    TFFEncoder FFVCL;
    JobState state;
    JobRunner runner{state};
    SharedValues shared;
    Tbatchaudioc dialog;
    TransformDialog effects{"Teffects"};
    CropAreaDialog crop{"Tsetcrop_v2i"};
    std::unique_ptr<VideoToImagesPage> page;
};

} // namespace v2itest
