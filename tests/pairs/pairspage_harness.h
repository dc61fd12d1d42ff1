#pragma once
// A pairs page with everything it works with: the real encoder over the
// real ffmpeg, the shared job runner with its progress dialog, the main
// window's shared values and scripted UI services.

#include "common/ui/jobrunner.h"
#include "common/ui/numberfield.h"
#include "common/ui/progressdialog.h"
#include "engine/encoder.h"
#include "support/media.h"
#include "support/scriptedui.h"
#include "workspaces/image_pairs/ui/pairspage.h"
#include "workspaces/image_pairs/ui/pairsrun.h"
#include "workspaces/images_to_video/pathlist.h"
#include "workspaces/images_to_video/ui/pathlistview.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace pairstest {

inline std::string str(const QString& s) {
    return s.toStdString();
}

// A picture of w x h in one colour, made by ffmpeg (cached by name).
inline QString picture(const QString& name, const QString& colour, int w = 64, int h = 48) {
    return media::fixture(name, {"-f", "lavfi", "-i",
                                 QStringLiteral("color=c=%1:s=%2x%3,format=rgb24").arg(colour).arg(w).arg(h),
                                 "-frames:v", "1"});
}

// A sine tone of the given length in seconds.
inline QString tone(const QString& name, const QString& seconds, const QString& rate = "44100") {
    return media::fixture(name, {"-f", "lavfi", "-i", "sine=f=440:sample_rate=" + rate + ":d=" + seconds});
}

class PairsPageTest : public ::testing::Test {
protected:
    PairsPageTest() {
        // Working files (the GIF copies) go to the test's own data folder.
        QStandardPaths::setTestModeEnabled(true);
        encoder.loadLibraries(QFileInfo(QStandardPaths::findExecutable("ffmpeg")).absolutePath());
        runner.setDialog(&dialog);
        page = std::make_unique<PairsPage>(PageContext{{&encoder}, &runner, &shared});
        page->resize(840, 600);
        page->show();
    }

    // A copy of a fixture named name in the test's folder.
    QString copyOf(const QString& fixture, const QString& name) {
        const QString path = dir + "/" + name;
        EXPECT_TRUE(QFile::copy(fixture, path)) << str(path);
        return path;
    }

    // Adds files through the list's "Add ... File", then forgets the calls.
    void addImages(const QStringList& paths) { add(page->btn_addivb_image, paths); }
    void addAudios(const QStringList& paths) { add(page->btn_addivb_audio, paths); }
    void add(QToolButton* button, const QStringList& paths) {
        scripted.openAnswers.enqueue(paths);
        button->click();
        scripted.clear();
    }

    // Clicks "Create Video" with out as the folder choice and returns once
    // nothing is pending: no timer, no progress dialog, no running task.
    void create(const QString& out) {
        scripted.folderAnswers.enqueue(out);
        page->btn_makeivb->click();
        media::waitUntil(
            [&] {
                return !page->timer_i2vbb->isActive() && !dialog.isVisible() && !encoder.isWorking() &&
                       !page->timer_ffi2vbb_end->isActive();
            },
            180000);
    }

    ScriptedUi scripted;
    TFFEncoder encoder;
    JobState state;
    JobRunner runner{state};
    Tbatchaudioc dialog;
    SharedValues shared;
    std::unique_ptr<PairsPage> page;
    QString dir = media::tempDir();
};

} // namespace pairstest
