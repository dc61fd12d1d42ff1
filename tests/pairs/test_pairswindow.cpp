// The pairs page inside the real main window: it fills TabSheet7, uses the
// window's encoder FFi2vbb, and shows its drop hints over its empty lists.
#include "app/forms.h"
#include "app/p_main.h"
#include "common/ui/draghints.h"
#include "support/media.h"
#include "support/scriptedui.h"
#include "workspaces/image_pairs/ui/pairspage.h"
#include "workspaces/images_to_video/pathlist.h"
#include "workspaces/images_to_video/ui/pathlistview.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// Each test rebuilds the forms with Qt's test-mode standard paths. A fatal assertion in SetUp,
// when the window or the pairs page is missing, keeps the test body from running.
class PairsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        forms = createForms(defaultLibraryFolders());
        ASSERT_TRUE(forms && forms->main);
        main = forms->main.get();
        page = main->page<PairsPage>();
        ASSERT_NE(page, nullptr);
    }

    // Declared before forms, so it is constructed first and destroyed after the window.
    ScriptedUi scripted;
    std::unique_ptr<Forms> forms;
    Tmain* main = nullptr;
    PairsPage* page = nullptr;
};

// The encoder check compares addresses, so the page must use the window's own FFi2vbb object. Each
// widget name is streamed with its check to show which lookup failed.
TEST_F(PairsWindow, PageLivesInTabSheet7WithTheWindowsEncoder) {
    EXPECT_TRUE(main->TabSheet7->isAncestorOf(page));
    EXPECT_EQ(&page->encoder(), main->FFi2vbb);
    for (const char* name : {"imagelist_i2vbb", "audiolist_i2vbb", "btn_makeivb", "cb_videoformatsb",
                             "combo_namedfiles", "edwidthivb", "edheightivb", "edit_fpsbb"})
        EXPECT_NE(main->TabSheet7->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(PairsWindow, DropHintsOverTheEmptyLists) {
    main->show();
    struct Row {
        QWidget* trigger;
        QWidget* hint;
        int dx, dy;
        PathList* list;
        QString file;
    } rows[] = {
        {page->imagelist_i2vbb, forms->showdragimages.get(), 240, 50, &page->imageList(),
         media::fixture("pairs_hint.png", {"-f", "lavfi", "-i", "color=c=red:s=32x32", "-frames:v", "1"})},
        {page->audiolist_i2vbb, forms->showdragaudios.get(), 600, 50, &page->audioList(),
         media::audioOnlyMp3()},
    };
    // For each row, a move over the empty list shows the hint at hintPosition from the window's
    // position, the row's offsets (240,50 or 600,50) and both sizes. The same move after one file
    // is appended must leave the hint hidden.
    for (const Row& r : rows) {
        const std::string name = r.trigger->objectName().toStdString();
        // Hiding first proves that this move, not an earlier state, made the hint visible.
        r.hint->hide();
        main->hints().mouseMovedOver(r.trigger);
        EXPECT_TRUE(r.hint->isVisible()) << name;
        const QPoint expected = hintPosition(main->pos(), r.dx, r.dy, r.trigger->size(), r.hint->size());
        EXPECT_EQ(r.hint->pos(), expected) << name;
        // A list with a row shows no hint.
        r.hint->hide();
        // The image row appends a one-frame 32x32 red PNG built by ffmpeg, and the audio row the 2
        // s mp3 fixture.
        r.list->append(r.file);
        main->hints().mouseMovedOver(r.trigger);
        EXPECT_FALSE(r.hint->isVisible()) << name;
    }
}

} // namespace
