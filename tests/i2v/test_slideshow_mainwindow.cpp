// The images-to-video page inside the main window: its place in TabSheet4
// with every control inside it and none overlapping, and the drop hints over
// the empty list and the preview.
#include "app/forms.h"
#include "app/p_main.h"
#include "common/ui/draghints.h"
#include "media/ui/previewimage.h"
#include "support/mainwindowtest.h"
#include "support/media.h"
#include "support/scriptedui.h"
#include "workspaces/images_to_video/pathlist.h"
#include "workspaces/images_to_video/ui/pathlistview.h"
#include "workspaces/images_to_video/ui/slideshowpage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Before each test, takes the slideshow page from the main window and shows TabSheet4. The ASSERT
// in SetUp ends the test if the page is missing.
class SlideshowInMainWindow : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        page = main->page<SlideshowPage>();
        ASSERT_NE(page, nullptr);
        showMain(main->TabSheet4);
    }

    // Not owned here: the page sits in the main window's widget tree.
    SlideshowPage* page = nullptr;
};

TEST_F(SlideshowInMainWindow, PageFillsTabSheet4WithoutOverlaps) {
    EXPECT_EQ(page->parentWidget(), main->TabSheet4);
    EXPECT_EQ(page->FFi2v.objectName(), "FFi2v");
    // The list is found by object name from the tab, which shows it is the page's own list.
    EXPECT_EQ(main->TabSheet4->findChild<QWidget*>("ImageList"), page->ImageList);

    // Only visible controls of five kinds are collected, so layout containers that hold other
    // widgets are not compared.
    QList<QWidget*> controls;
    for (QWidget* w : page->findChildren<QWidget*>())
        if (w->isVisible() &&
            (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) ||
             qobject_cast<PreviewImage*>(w) || qobject_cast<PathListView*>(w)))
            controls << w;
    // More than 25 controls shows the page was really built, not left nearly empty.
    ASSERT_GT(controls.size(), 25);
    const QRect area = page->rect();
    for (int i = 0; i < controls.size(); ++i) {
        // Each rectangle is mapped into page coordinates, so all of them are compared in one
        // frame.
        const QRect a(controls[i]->mapTo(page, QPoint(0, 0)), controls[i]->size());
        EXPECT_TRUE(area.contains(a)) << controls[i]->objectName().toStdString();
        for (int j = i + 1; j < controls.size(); ++j) {
            // A control nested inside another one lies inside it by design, so the pair is
            // skipped.
            if (controls[i]->isAncestorOf(controls[j]) || controls[j]->isAncestorOf(controls[i]))
                continue;
            const QRect b(controls[j]->mapTo(page, QPoint(0, 0)), controls[j]->size());
            // QRect's right edge is x+width-1, so controls that meet edge to edge do not count as
            // intersecting.
            EXPECT_FALSE(a.intersects(b)) << controls[i]->objectName().toStdString() << " / "
                                          << controls[j]->objectName().toStdString();
        }
    }
}

TEST_F(SlideshowInMainWindow, EmptyListAndPreviewInviteADrop) {
    const struct {
        QWidget* trigger;
        DragHintWindow* hint;
        QPoint offset; // dx, dy before centring over sizeOf
        QWidget* sizeOf;
        const char* text;
    } rows[] = {
        {page->ImageList->viewport(),
         forms->showdragimages.get(),
         {230, 40},
         page->ImageList,
         "Drag Image Files Here!"},
        {page->ImageEnView1,
         forms->showdragimage.get(),
         {670, 60},
         page->ImageEnView1,
         "Drag Image File Here!"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(r.hint->text(), r.text);
        // Hiding the hint first means its visibility afterwards comes only from the mouse move.
        r.hint->hide();
        QTest::mouseMove(r.trigger, QPoint(20, 20));
        ASSERT_TRUE(r.hint->isVisible());
        const QSize W = r.sizeOf->size();
        const QSize w = r.hint->size();
        // The hint is centred over sizeOf and then shifted by the offset from the main window. For
        // example, if the list were 400x300 and the hint 200x50, the hint would land at
        // main->pos() + (230+100, 40+125).
        EXPECT_EQ(r.hint->pos(), main->pos() + r.offset +
                                     QPoint((W.width() - w.width()) / 2, (W.height() - w.height()) / 2));
    }

    // Once the list has one row it is no longer empty, so neither hint may appear, not even over
    // the preview.
    page->list().append(
        media::fixture("mw_red.png", {"-f", "lavfi", "-i", "color=c=red:s=32x32", "-frames:v", "1"}));
    for (const auto& r : rows) {
        r.hint->hide();
        QTest::mouseMove(r.trigger, QPoint(25, 25));
        EXPECT_FALSE(r.hint->isVisible()) << r.text;
    }
}

} // namespace
