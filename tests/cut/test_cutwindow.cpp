// The Cut page inside the real main window: it fills TabSheet1, its controls
// are found from the window by name, it uses the window's encoder FFcut, the
// shared progress dialog and the Cut Transform and crop dialogs, and a cut
// runs from its "Cut" button to "Process is finished!".
#include "app/forms.h"
#include "app/p_main.h"
#include "common/ui/progressdialog.h"
#include "media/ui/previewimage.h"
#include "options/ui/cropareadialog.h"
#include "options/ui/transformdialog.h"
#include "support/media.h"
#include "support/scriptedui.h"
#include "workspaces/cut/ui/cutpage.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Fixture that builds the full set of forms for each test, so every test gets a fresh main window
// and can reach the Cut page's widgets by object name.
class CutWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt's test mode points QStandardPaths at test locations, so settings written by the forms
        // stay apart from the user's own.
        QStandardPaths::setTestModeEnabled(true);
        forms = createForms(defaultLibraryFolders());
        ASSERT_TRUE(forms && forms->main);
        main = forms->main.get();
    }
    // A missing name is recorded as a failure that carries the name, and null is still returned to
    // the caller.
    template <class W> W* find(const char* name) {
        W* w = main->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Declared before forms, so it is constructed before the forms and destroyed after them.
    ScriptedUi scripted;
    std::unique_ptr<Forms> forms;
    Tmain* main = nullptr;
};

TEST_F(CutWindow, PageLivesInTabSheet1AndUsesTheWindowsParts) {
    CutPage* cutPage = main->page<CutPage>();
    ASSERT_NE(cutPage, nullptr);
    EXPECT_TRUE(main->TabSheet1->isAncestorOf(cutPage));
    EXPECT_EQ(&cutPage->FFcut, main->FFcut);
    EXPECT_EQ(cutPage->Teffects_cut, forms->effects_cut.get());
    EXPECT_EQ(cutPage->Tsetcrop_cut, forms->setcrop_cut.get());
    // Each of these named controls must sit under TabSheet1, not merely somewhere in the main
    // window.
    for (const char* name : {"Button5", "Button7", "Button8", "bt_setcrop_cut", "split_begin_cut",
                             "label_fromvideo_cut", "GroupBox4", "GroupBox5", "split_group"})
        EXPECT_TRUE(main->TabSheet1->isAncestorOf(find<QWidget>(name))) << name;

    // "Set Transform Effects" opens the Cut Transform dialog.
    QString opened;
    // The click below does not return while the modal dialog is open, so this timer is armed
    // first; it fires inside the dialog's loop, records the title and accepts the dialog to end
    // it.
    QTimer::singleShot(50, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            opened = w->windowTitle();
            static_cast<QDialog*>(w)->accept();
        }
    });
    find<QPushButton>("Button8")->click();
    // The expected title keeps its trailing space.
    EXPECT_EQ(opened, "Transform (Cut Video) ");
}

TEST_F(CutWindow, DropHintsOverThePreviewsUntilAVideoIsLoaded) {
    main->show();
    QWidget* hint = forms->showdragvideo.get();
    struct Row {
        QWidget* trigger;
        QPoint offset;
    };
    // Offsets are relative to the main window's position: 260,170 for the start preview and
    // 680,170 for the end preview.
    for (const Row& r : {Row{main->page<CutPage>()->Image_start_cut, {260, 170}},
                         Row{main->page<CutPage>()->image_end_cut, {680, 170}}}) {
        // Hidden before each move, so visibility can only come from that move.
        hint->hide();
        main->hints().mouseMovedOver(r.trigger);
        EXPECT_TRUE(hint->isVisible()) << r.trigger->objectName().toStdString();
        EXPECT_EQ(hint->pos(), main->pos() + r.offset) << r.trigger->objectName().toStdString();
    }
    hint->hide();
    main->page<CutPage>()->loadCutVideo(media::h264Aac());
    main->hints().mouseMovedOver(main->page<CutPage>()->Image_start_cut);
    main->hints().mouseMovedOver(main->page<CutPage>()->image_end_cut);
    EXPECT_FALSE(hint->isVisible());
}

TEST_F(CutWindow, CutRunsThroughTheSharedProgressDialog) {
    main->show();
    main->page<CutPage>()->loadCutVideo(media::h264Aac());
    const QString out = media::tempDir() + "/window.mp4";
    scripted.saveAnswers.enqueue(out);
    QString caption;
    auto* poll = new QTimer(main);
    // Polls every 2 ms because the progress dialog's caption must be read while the dialog is
    // showing; the first reading stops the timer.
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        if (forms->batchaudioc->isVisible()) {
            caption = forms->batchaudioc->Label1->text();
            poll->stop();
        }
    });
    poll->start(2);
    find<QPushButton>("Button7")->click();
    ASSERT_TRUE(
        media::waitUntil([&] { return scripted.messageTexts().contains("Process is finished!"); }, 60000))
        << scripted.messageTexts().join('|').toStdString();
    EXPECT_EQ(caption, "Cut video......");
    // The active job name is still "ffcut" after the cut has finished.
    EXPECT_EQ(main->jobState().activeJob, "ffcut");
    EXPECT_EQ(forms->batchaudioc->progresstotal->value(), 100);
    EXPECT_EQ(media::probeStreamCount(out, "video"), 1);
    EXPECT_NEAR(media::probeDuration(out), 2.0, 0.05);
}

} // namespace
