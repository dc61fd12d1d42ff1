#pragma once
// A slideshow page with everything it works with: the real encoder over the
// real ffmpeg, the shared job runner with its progress dialog, the main
// window's shared values and scripted UI services; pictures made with lavfi.

#include "common/folders.h"
#include "common/ui/jobrunner.h"
#include "common/ui/numberfield.h"
#include "common/ui/progressdialog.h"
#include "engine/encoder.h"
#include "support/media.h"
#include "support/scriptedui.h"
#include "workspaces/images_to_video/pathlist.h"
#include "workspaces/images_to_video/ui/pathlistview.h"
#include "workspaces/images_to_video/ui/slideshowpage.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace i2vtest {

inline std::string str(const QString& s) {
    return s.toStdString();
}

// One picture of one colour, made by lavfi in the format its name says.
inline QString picture(const QString& name, const QString& colour, int w, int h) {
    return media::fixture(name, {"-f", "lavfi", "-i",
                                 QStringLiteral("color=c=%1:s=%2x%3,format=rgb24").arg(colour).arg(w).arg(h),
                                 "-frames:v", "1"});
}

class SlideshowPageTest : public ::testing::Test {
protected:
    SlideshowPageTest() {
        // Working files go to a test folder, never the user's.
        QStandardPaths::setTestModeEnabled(true);
        encoder.setObjectName("FFi2v");
        encoder.loadLibraries(QFileInfo(QStandardPaths::findExecutable("ffmpeg")).absolutePath());
        runner.setDialog(&dialog);
        page = std::make_unique<SlideshowPage>(PageContext{{&encoder}, &runner, &shared});
        page->resize(900, 640);
        page->show();
    }

    template <class W> W* control(const char* name) {
        W* w = page->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << "no control " << name;
        return w;
    }

    // Copies of fixtures in the test's own folder (so a test may delete one).
    QString copyOf(const QString& fixture, const QString& name) {
        const QString path = dir + "/" + name;
        EXPECT_TRUE(QFile::copy(fixture, path)) << str(path);
        return path;
    }

    // Adds files through "Add Image", then forgets the calls made so far.
    void add(const QStringList& paths) {
        scripted.openAnswers.enqueue(paths);
        page->btn_add->click();
        scripted.clear();
    }

    // Types text into field and leaves it.
    static void typeAndLeave(NumberField* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        field->insert(text);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(field, &out);
    }

    bool shown(const QString& text) const { return scripted.messageTexts().contains(text); }

    // Clicks "Create Video" answering the save dialog with output, and
    // returns once nothing is pending: no timer, no dialog, no running task.
    void make(const QString& output) {
        scripted.saveAnswers.enqueue(output);
        page->btn_make->click();
        media::waitUntil(
            [&] {
                return !page->timer_copyimage->isActive() && !page->timer_i2v->isActive() &&
                       !dialog.isVisible() && !encoder.isWorking() && !page->timer_ffi2v_end->isActive();
            },
            180000);
    }

    static QStringList tmpEntries() { return QDir(tmpFolder()).entryList(QDir::Files | QDir::Hidden); }

    ScriptedUi scripted;
    TFFEncoder encoder;
    JobState state;
    JobRunner runner{state};
    Tbatchaudioc dialog;
    SharedValues shared;
    std::unique_ptr<SlideshowPage> page;
    QString dir = media::tempDir();
};

} // namespace i2vtest
