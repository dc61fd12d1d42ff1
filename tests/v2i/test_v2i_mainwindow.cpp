// The video-to-images page inside the main window: its place in TabSheet6,
// drops, the dialogs made at start-up and the drop hint over its previews.
#include "app/forms.h"
#include "app/p_main.h"
#include "common/ui/draghints.h"
#include "common/ui/numberfield.h"
#include "media/ui/previewimage.h"
#include "media/ui/rangeselection.h"
#include "options/ui/cropareadialog.h"
#include "options/ui/transformdialog.h"
#include "support/mainwindowtest.h"
#include "support/media.h"
#include "support/scriptedui.h"
#include "workspaces/video_to_images/ui/videotoimagespage.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Each test acts on the video-to-images page as the main window holds it; `main`, `forms` and `ui`
// come from MainWindowTest.
class V2iInMainWindow : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        page = main->page<VideoToImagesPage>();
        // A fatal failure in SetUp stops the test body from running, so no test goes on with a
        // null page.
        ASSERT_NE(page, nullptr);
        // Shows TabSheet6, so the tests' geometry, visibility and mouse checks see the page laid
        // out.
        showMain(main->TabSheet6);
    }

    // Non-owning pointer; the page's parent widget is TabSheet6, as the first test checks.
    VideoToImagesPage* page = nullptr;
};

// Checks that the page is parented to TabSheet6, that looking controls up by object name through
// the tab finds the page's own members, and that the page's visible controls neither leave its
// area nor overlap.
TEST_F(V2iInMainWindow, PageFillsTabSheet6WithoutOverlaps) {
    EXPECT_EQ(page->parentWidget(), main->TabSheet6);
    EXPECT_EQ(main->TabSheet6->findChild<QPushButton*>("bt_load"), page->bt_load);
    EXPECT_EQ(main->TabSheet6->findChild<NumberField*>("EdCustomWidth_v2i"), page->EdCustomWidth_v2i);
    EXPECT_EQ(page->FFVCL.objectName(), "FFVCL");

    // Every visible control lies inside the page, and no two overlap.
    QList<QWidget*> controls;
    // Only leaf kinds of control are collected; containers such as group boxes would hold the
    // controls inside them and count as overlaps.
    for (QWidget* w : page->findChildren<QWidget*>())
        if (w->isVisible() && (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w) ||
                               qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                               qobject_cast<QAbstractSlider*>(w) || qobject_cast<PreviewImage*>(w)))
            controls << w;
    // More than 20 controls must be found, so the overlap loop cannot pass just because the page
    // is empty or hidden.
    ASSERT_GT(controls.size(), 20);
    const QRect area = page->rect();
    for (int i = 0; i < controls.size(); ++i) {
        // Maps the control's origin into page coordinates; a button at (10, 5) inside a box at
        // (100, 200) gives a rectangle starting at (110, 205).
        const QRect a(controls[i]->mapTo(page, QPoint(0, 0)), controls[i]->size());
        EXPECT_TRUE(area.contains(a)) << controls[i]->objectName().toStdString();
        for (int j = i + 1; j < controls.size(); ++j) {
            // A control nested inside another always overlaps it, so pairs where one is an
            // ancestor of the other are skipped.
            if (controls[i]->isAncestorOf(controls[j]) || controls[j]->isAncestorOf(controls[i]))
                continue;
            const QRect b(controls[j]->mapTo(page, QPoint(0, 0)), controls[j]->size());
            EXPECT_FALSE(a.intersects(b)) << controls[i]->objectName().toStdString() << " / "
                                          << controls[j]->objectName().toStdString();
        }
    }
}

// A drop on the start preview must still load the video, because the drag events pass up to the
// page.
TEST_F(V2iInMainWindow, FilesDroppedInsideThePageLoad) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(media::h264Aac10s())});
    // Dropped on the start preview, which takes no drops itself: the page does.
    QWidget* target = page->Image_start;
    // The drag entry must be accepted before the drop, as Qt does for a real drag.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // The loaded clip is 10 s at 25 fps, so the count reaches 10 × 25 = 250; the wait allows up to
    // 10 s.
    ASSERT_TRUE(media::waitUntil([&] { return page->extractFrameCount == 250; }, 10000));
    EXPECT_EQ(page->label_fromvideo->text(), media::h264Aac10s());
    EXPECT_EQ(page->extractFrameCount, 250);
    // The scripted UI recorded no dialog or message, so the drop loaded without any prompt.
    EXPECT_TRUE(ui.calls.isEmpty());
}

// The page's buttons must open the very dialog objects that `forms` made at start-up;
// closeModalDuring returns the modal widget that was open during the click.
TEST_F(V2iInMainWindow, ButtonsOpenTheDialogsMadeAtStartUp) {
    EXPECT_EQ(media::closeModalDuring([&] { QTest::mouseClick(page->Button3, Qt::LeftButton); }),
              forms->effects.get());
    EXPECT_EQ(forms->effects->objectName(), "Teffects");

    // Set Cropping Area is enabled only with Crop Frame checked, and it needs a loaded video.
    page->loadExtractVideo(media::h264Aac10s());
    QTest::mouseClick(page->radio_crop_v2i, Qt::LeftButton);
    EXPECT_EQ(media::closeModalDuring([&] { QTest::mouseClick(page->bt_setcrop_v2i, Qt::LeftButton); }),
              forms->setcrop_v2i.get());
    EXPECT_EQ(forms->setcrop_v2i->objectName(), "Tsetcrop_v2i");
    EXPECT_EQ(forms->setcrop_v2i->windowTitle(), "");
    EXPECT_TRUE(ui.calls.isEmpty());
}

// Before a video is loaded, hovering either preview shows the drag hint at a fixed offset from the
// main window; after loading, hovering shows nothing.
TEST_F(V2iInMainWindow, PreviewsInviteADropUntilAVideoIsLoaded) {
    DragHintWindow* hint = forms->showdragvideo.get();
    // Pointers to members let one loop cover both previews.
    const struct {
        PreviewImage* VideoToImagesPage::*preview;
        QPoint offset;
    } rows[] = {
        {&VideoToImagesPage::Image_start, {260, 180}},
        {&VideoToImagesPage::image_end, {680, 180}},
    };
    for (const auto& r : rows) {
        // Hiding the hint first means its visibility afterwards comes from this hover alone.
        hint->hide();
        QTest::mouseMove(page->*r.preview, QPoint(30, 30));
        ASSERT_TRUE(hint->isVisible()) << r.offset.x();
        // The offset is taken from the main window's position, e.g. 260 right and 180 down for the
        // start preview.
        EXPECT_EQ(hint->pos(), main->pos() + r.offset);
    }

    page->loadExtractVideo(media::h264Aac10s());
    for (const auto& r : rows) {
        hint->hide();
        QTest::mouseMove(page->*r.preview, QPoint(40, 40));
        EXPECT_FALSE(hint->isVisible()) << r.offset.x();
    }
}

} // namespace
