// The main window and the forms made at start-up: caption, size, pages,
// menu, window dragging and the drop hints.
#include "app/forms.h"
#include "app/p_main.h"
#include "common/ui/draghints.h"
#include "common/ui/processingdialog.h"
#include "common/ui/progressdialog.h"
#include "engine/encoder.h"
#include "options/ui/cropareadialog.h"
#include "options/ui/transformdialog.h"
#include "support/mainwindowtest.h"
#include "support/media.h"
#include "support/scriptedui.h"
#include "workspaces/merge/ui/extractnewaudio.h"

#include <QApplication>
#include <QLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The fixture builds the main window and forms and gives the scripted UI. This test checks the
// frame: title, size, menu placement, fixed border, buttons, centring and the encoders' order.
TEST_F(MainWindowTest, WindowFrame) {
    EXPECT_EQ(main->windowTitle(), "Korvanta V1.2.7");
    EXPECT_TRUE(ui.calls.isEmpty()) << "start-up is silent when the libraries load";
    showMain();
    EXPECT_EQ(main->centralWidget()->size(), QSize(1006, 656));
    // QRect::bottom is top + height - 1, so adding 1 gives the first row under the menu bar.
    EXPECT_EQ(main->centralWidget()->geometry().top(), main->menuBar()->geometry().bottom() + 1)
        << "the client area starts below the menu";
    EXPECT_EQ(main->minimumSize(), main->maximumSize()) << "fixed border";
    const Qt::WindowFlags flags = main->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    // Centred, frame included (within the test platform's nudge of a window
    // wider than its screen).
    const QRect screen = main->screen()->availableGeometry();
    // A 2 px tolerance on each axis, because the test platform may move a window wider than its
    // screen.
    EXPECT_LE(std::abs(main->frameGeometry().center().x() - screen.center().x()), 2);
    EXPECT_LE(std::abs(main->frameGeometry().center().y() - screen.center().y()), 2);

    const QList<TFFEncoder*> encoders = main->encoders();
    QStringList names;
    for (TFFEncoder* e : encoders)
        names << (e ? e->objectName() : QString("null"));
    EXPECT_EQ(names,
              QStringList({"FFcut", "FFbatch", "FFi2v", "FFi2vbb", "FFVCL", "FFVCLbb", "FFmux1", "FFmux2"}));
    EXPECT_TRUE(TFFEncoder::librariesLoaded());
}

TEST_F(MainWindowTest, PagesInTabOrder) {
    showMain();
    PageControl* pages = main->RzPageControl1;
    ASSERT_EQ(main->findChild<QTabWidget*>("RzPageControl1"), pages);
    EXPECT_EQ(pages->tabPosition(), QTabWidget::West);

    // Pairs of object name and accessible name, in tab order. The accessible name also serves as
    // the tab's tooltip, since the tabs show only icons.
    const QList<std::pair<QString, QString>> expected = {
        {"TabSheet1", "Cut Video"},         {"TabSheet2", "Batch Conversion"},
        {"TabSheet6", "Video to Images"},   {"TabSheet8", "Videos to Images"},
        {"TabSheet4", "Images to Video"},   {"TabSheet7", "Single Images to Video"},
        {"TabSheet3", "Merge Video Audio"},
    };
    ASSERT_EQ(pages->count(), expected.size());
    QTabBar* bar = pages->tabBar();
    for (int i = 0; i < pages->count(); ++i) {
        SCOPED_TRACE(expected[i].first.toStdString());
        QWidget* sheet = pages->widget(i);
        EXPECT_EQ(sheet->objectName(), expected[i].first);
        EXPECT_EQ(main->findChild<QWidget*>(expected[i].first), sheet);
        EXPECT_EQ(sheet->accessibleName(), expected[i].second);
        EXPECT_EQ(pages->tabToolTip(i), expected[i].second);
        EXPECT_TRUE(pages->tabText(i).isEmpty()) << "the tabs show pictures only";
        EXPECT_FALSE(pages->tabIcon(i).isNull());

        // The picture fits its tab, upright, and the tabs neither overlap nor
        // run past the window.
        const QRect tab = bar->tabRect(i);
        // Each tab is at least as large as the icon size, and the icon is wider than tall, so the
        // pictures read upright in tabs on the west side.
        EXPECT_GE(tab.width(), pages->iconSize().width());
        EXPECT_GE(tab.height(), pages->iconSize().height());
        EXPECT_GT(pages->iconSize().width(), pages->iconSize().height()) << "horizontal pictures";
        if (i > 0) {
            // Each tab starts no higher than the previous tab's bottom, so tabs do not overlap.
            EXPECT_GE(tab.top(), bar->tabRect(i - 1).bottom());
        }
        // mapTo converts the tab corner from tab bar coordinates into window coordinates, so the
        // tab can be compared with the window's height.
        EXPECT_LE(bar->mapTo(main, tab.bottomRight()).y(), main->height());
    }
    EXPECT_EQ(main->tabSheets(),
              QList<QWidget*>({main->TabSheet1, main->TabSheet2, main->TabSheet6, main->TabSheet8,
                               main->TabSheet4, main->TabSheet7, main->TabSheet3}));
    EXPECT_EQ(pages->currentWidget(), main->TabSheet1);

    // Every sheet holds its workspace page, in tab order, and the page fills it.
    ASSERT_EQ(main->pages().size(), main->tabSheets().size());
    for (int i = 0; i < main->tabSheets().size(); ++i) {
        QWidget* sheet = main->tabSheets()[i];
        WorkspacePage* page = main->pages()[i];
        // Each sheet is made current and events are processed, so its layout has sized the page
        // before the sizes are compared.
        pages->setCurrentWidget(sheet);
        QApplication::processEvents();
        EXPECT_EQ(page->parentWidget(), sheet) << i;
        EXPECT_EQ(page->size(), sheet->size()) << i;
        // One layout item per sheet: the page and nothing else.
        EXPECT_EQ(sheet->layout()->count(), 1) << i;
    }
}

// Show Command asks the page of the current tab: the Cut page without a
// video answers with its own check, and no command window opens.
TEST_F(MainWindowTest, ShowCommandAsksTheCurrentPage) {
    showMain();
    main->RzPageControl1->setCurrentIndex(0);
    ASSERT_NE(main->currentPage(), nullptr);
    EXPECT_EQ(main->currentPage()->parentWidget(), main->TabSheet1);
    // On the Cut page with no video loaded, Show Command stops at the page's own check, and the
    // only output is that message.
    main->ShowCommand1->trigger();
    EXPECT_EQ(ui.messageTexts(), QStringList{"Please load video file!"});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainWindowTest, Menu) {
    QStringList top;
    for (QAction* a : main->menuBar()->actions())
        top << a->text();
    // Menu texts are compared as stored, spaces included.
    EXPECT_EQ(top, QStringList({" File ", "Help"}));
    ASSERT_EQ(main->File1->actions().size(), 2);
    EXPECT_EQ(main->File1->actions().first(), main->ShowCommand1);
    EXPECT_EQ(main->ShowCommand1->text(), "Show Command");
    EXPECT_EQ(main->ShowCommand1->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    EXPECT_EQ(main->File1->actions().last(), main->Exit1);
    EXPECT_EQ(main->Exit1->text(), "  Exit");
    ASSERT_EQ(main->Help1->actions().size(), 1);
    EXPECT_EQ(main->HelpContents1->text(), "Help Contents");
    EXPECT_EQ(main->HelpContents1->shortcut(), QKeySequence(Qt::Key_F1));

    showMain();
    // The window must be active first, or the F1 key click would not reach its shortcut.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    QTest::keyClick(main, Qt::Key_F1);
    ASSERT_EQ(ui.calls.size(), 1);
    EXPECT_EQ(ui.calls.first().kind, "url");
    // F1 opens the help address through the scripted UI as a single "url" call.
    EXPECT_EQ(ui.calls.first().url, QUrl(kHelpUrl));
    EXPECT_TRUE(ui.calls.first().url.isValid());

    // Exit hides the main window.
    main->Exit1->trigger();
    EXPECT_FALSE(main->isVisible());
}

TEST_F(MainWindowTest, FormsMadeAtStartUp) {
    struct Row {
        QWidget* form;
        const char* name;
        const char* caption;
    };
    const Forms& f = *forms;
    // A null caption skips the title check, while an empty string requires an empty title.
    const Row rows[] = {
        {f.batchaudioc.get(), "Tbatchaudioc", nullptr},
        {f.effects.get(), "Teffects", "Transform"},
        {f.setcrop_v2i.get(), "Tsetcrop_v2i", ""},
        {f.setcrop_cut.get(), "Tsetcrop_cut", "Crop Frame to Cut Video"},
        {f.effects_cut.get(), "Teffects_cut", "Transform (Cut Video) "},
        {f.effects_batch.get(), "Teffects_batch", "Transform (Batch Conversion)"},
        {f.effects_mux.get(), "Teffects_mux", "Transform (Merge Video Audio)"},
        {f.setcrop_mux.get(), "Tsetcrop_mux", "Crop Frame to Merge Video Audio"},
        {f.processing2.get(), "Tprocessing2", "Processing..."},
        {f.extractnewaudio.get(), "Textractnewaudio", ""},
        {f.effects_bb.get(), "Teffects_bb", "Transform (Videos to Images)"},
        {f.showdragvideo.get(), "Tshowdragvideo", nullptr},
        {f.showdragimage.get(), "Tshowdragimage", nullptr},
        {f.showdragvideos.get(), "Tshowdragvideos", nullptr},
        {f.showdragimages.get(), "Tshowdragimages", nullptr},
        {f.showdragaudios.get(), "Tshowdragaudios", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.form, nullptr);
        EXPECT_EQ(row.form->objectName(), row.name);
        if (row.caption) {
            EXPECT_EQ(row.form->windowTitle(), row.caption);
        }
        // Every form is made at start-up as a hidden top-level window and is shown only when
        // needed.
        EXPECT_FALSE(row.form->isVisible()) << "hidden until used";
        EXPECT_TRUE(row.form->isWindow());
    }
    // The job runner uses the shared progress form, and reads and writes the same state object the
    // window holds.
    EXPECT_EQ(main->jobs().dialog(), f.batchaudioc.get());
    EXPECT_EQ(&main->jobs().state(), &main->jobState()) << "the jobs share the window's job state";
}

TEST_F(MainWindowTest, DragAreasStartAMove) {
    showMain();
    QList<QWindow*> moves;
    // The system move is replaced by a recorder that reports success, so no real move starts and
    // each request can be counted.
    main->dragger().startSystemMove = [&](QWindow* w) {
        moves << w;
        return true;
    };
    // Parented to a sheet, so the window deletes it. installDragArea makes it a drag area like the
    // built-in ones.
    auto* group = new QWidget(main->TabSheet6);
    group->setGeometry(10, 10, 100, 60);
    group->show();
    main->installDragArea(group);

    QTabBar* bar = main->RzPageControl1->tabBar();
    struct Row {
        const char* what;
        QWidget* area;
        QPoint pos;
        Qt::MouseButton button;
        bool moves;
    };
    // Sheets, the page control below its tabs, the window background and a registered area start a
    // move with any mouse button. A tab does not start one.
    const Row rows[] = {
        {"tab sheet, right button", main->TabSheet1, QPoint(300, 300), Qt::RightButton, true},
        {"tab sheet, left button", main->TabSheet1, QPoint(50, 600), Qt::LeftButton, true},
        {"page control below its tabs", main->RzPageControl1,
         QPoint(bar->width() / 2, bar->geometry().bottom() + 20), Qt::LeftButton, true},
        {"window background", main->centralWidget(), QPoint(1, 1), Qt::MiddleButton, true},
        {"a registered group box", group, QPoint(5, 5), Qt::RightButton, true},
        {"a tab", bar, bar->tabRect(3).center(), Qt::LeftButton, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        moves.clear();
        QTest::mousePress(row.area, row.button, {}, row.pos);
        QTest::mouseRelease(row.area, row.button, {}, row.pos);
        if (row.moves) {
            ASSERT_EQ(moves.size(), 1);
            EXPECT_EQ(moves.first(), main->windowHandle());
        } else {
            EXPECT_TRUE(moves.isEmpty());
        }
    }
    // The press and release on tab 3 still reach the tab bar, so the page changes even though no
    // move starts.
    EXPECT_EQ(main->RzPageControl1->currentIndex(), 3) << "a click on a tab still selects its page";
}

TEST_F(MainWindowTest, DragFallsBackToFollowingTheMouse) {
    showMain();
    // With the system move refused, the window follows the mouse itself. Pressing at (200, 200)
    // and moving to (230, 215) shifts it by (30, 15).
    main->dragger().startSystemMove = [](QWindow*) { return false; };
    const QPoint start = main->pos();
    QTest::mousePress(main->TabSheet1, Qt::LeftButton, {}, QPoint(200, 200));
    QTest::mouseMove(main->TabSheet1, QPoint(230, 215));
    EXPECT_EQ(main->pos(), start + QPoint(30, 15));
    QTest::mouseRelease(main->TabSheet1, Qt::LeftButton, {}, QPoint(230, 215));
    // The test platform may still nudge a window that sticks out of its
    // small screen; compare with where it settled.
    QTest::qWait(20);
    // The position is read after the platform settles, so only movement after the release is
    // compared.
    const QPoint released = main->pos();
    QTest::mouseMove(main->TabSheet1, QPoint(260, 260));
    QTest::qWait(20);
    EXPECT_EQ(main->pos(), released) << "released: the window stays";
}

// Position is main + (dx, dy), plus half of (sizeOf - hint) when a size is given, with integer
// division truncating toward zero. For example, row 3 gives 100 + 430 + (416-238)/2 = 619 and 50 +
// 50 + (331-37)/2 = 247. Row 5 gives 10 + 670 + (100-238)/2 = 611 and 10 + 60 + (20-37)/2, with
// -17/2 = -8, giving 62.
TEST(HintPosition, FixedAndCentredRows) {
    struct Row {
        QPoint main;
        int dx, dy;
        QSize sizeOf;
        QSize hint;
        QPoint expected;
    };
    const Row rows[] = {
        {{100, 50}, 260, 180, QSize(), {238, 37}, {360, 230}},        // Image_start
        {{100, 50}, 550, 160, QSize(), {238, 37}, {650, 210}},        // Image_start_mux
        {{100, 50}, 430, 50, QSize(416, 331), {238, 37}, {619, 247}}, // ListView1 by videolist's size
        {{0, 0}, 250, 40, QSize(417, 332), {238, 37}, {339, 187}},    // odd differences truncate
        {{10, 10}, 670, 60, QSize(100, 20), {238, 37}, {611, 62}},    // smaller than the hint: toward zero
    };
    for (const Row& r : rows)
        EXPECT_EQ(hintPosition(r.main, r.dx, r.dy, r.sizeOf, r.hint), r.expected)
            << r.dx << "," << r.dy << " size " << r.sizeOf.width() << "x" << r.sizeOf.height();
}

TEST_F(MainWindowTest, HintsFollowTheirConditionsAndHideOnMinimize) {
    showMain();
    // Stand-ins for a page's list and preview.
    auto* videolist = new QListWidget(main->TabSheet8);
    videolist->setGeometry(10, 10, 416, 331);
    auto* preview = new QWidget(main->TabSheet8);
    preview->setGeometry(450, 10, 200, 150);
    main->RzPageControl1->setCurrentWidget(main->TabSheet8);
    videolist->show();
    preview->show();

    // The condition shows the hint only while the list is empty. The placement centres the hint
    // over the list, 250 and 40 from the window's corner.
    main->hints().registerTrigger(
        videolist, HintKind::Videos, [videolist] { return videolist->count() == 0; },
        HintPlacement{250, 40, videolist});
    // The preview uses the list's emptiness as its condition and a fixed offset with no size to
    // centre on.
    main->hints().registerTrigger(
        preview, HintKind::Video, [videolist] { return videolist->count() == 0; },
        HintPlacement{260, 180, nullptr});

    DragHintWindow* videosHint = forms->showdragvideos.get();
    DragHintWindow* videoHint = forms->showdragvideo.get();
    EXPECT_EQ(videosHint->text(), "Drag Video Files Here!");
    EXPECT_EQ(videoHint->text(), "Drag Video File Here!");
    // A small range rather than exact values, as the hint's size depends on its text and font.
    EXPECT_GE(videosHint->width(), 236);
    EXPECT_LE(videosHint->width(), 240);
    EXPECT_GE(videosHint->height(), 35);
    EXPECT_LE(videosHint->height(), 40);
    EXPECT_TRUE(videosHint->windowFlags() & Qt::FramelessWindowHint);

    QTest::mouseMove(videolist->viewport(), QPoint(100, 100));
    ASSERT_TRUE(videosHint->isVisible());
    const QPoint L = main->pos();
    // The expected position follows hintPosition's formula, using the hint's real size measured
    // from main->pos().
    EXPECT_EQ(videosHint->pos(),
              L + QPoint(250 + (416 - videosHint->width()) / 2, 40 + (331 - videosHint->height()) / 2));

    QTest::mouseMove(preview, QPoint(20, 20));
    ASSERT_TRUE(videoHint->isVisible());
    EXPECT_EQ(videoHint->pos(), L + QPoint(260, 180));

    // Moving the window moves the next placement with it.
    main->move(main->pos() + QPoint(7, 9));
    QTest::mouseMove(preview, QPoint(30, 30));
    EXPECT_EQ(videoHint->pos(), main->pos() + QPoint(260, 180));

    // Minimizing the window hides any hint it owns.
    main->showMinimized();
    EXPECT_FALSE(videosHint->isVisible());
    EXPECT_FALSE(videoHint->isVisible());
    main->showNormal();

    // A list with items shows no hint, until it is empty again.
    videolist->addItem("clip.mp4");
    QTest::mouseMove(videolist->viewport(), QPoint(120, 120));
    QTest::mouseMove(preview, QPoint(40, 40));
    EXPECT_FALSE(videosHint->isVisible());
    EXPECT_FALSE(videoHint->isVisible());
    // Clearing the list lets the preview's hint show again. The list's hint stays hidden because
    // the mouse is over the preview.
    videolist->clear();
    QTest::mouseMove(preview, QPoint(50, 50));
    EXPECT_TRUE(videoHint->isVisible());
    EXPECT_FALSE(videosHint->isVisible());
}

} // namespace

// A hint goes when the mouse leaves its area, when another page is chosen
// and when a job's progress dialog shows.
TEST_F(MainWindowTest, HintsHideOnLeavePageChangeAndJobStart) {
    showMain();
    auto* area = new QListWidget(main->TabSheet2);
    area->setGeometry(10, 10, 300, 200);
    main->RzPageControl1->setCurrentWidget(main->TabSheet2);
    area->show();
    // A null condition means the hint shows on every hover over the area.
    main->hints().registerTrigger(area, HintKind::Videos, nullptr, HintPlacement{250, 40, area});
    DragHintWindow* hint = forms->showdragvideos.get();

    struct Away {
        const char* what;
        std::function<void()> act;
    };
    const QList<Away> aways = {
        {"the mouse leaves", [&] { QTest::mouseMove(main->RzPageControl1->tabBar(), QPoint(5, 5)); }},
        {"another page", [&] { main->RzPageControl1->setCurrentWidget(main->TabSheet3); }},
        {"a job starts", [&] { forms->batchaudioc->show(); }},
    };
    // Each pass selects the page again, hides the progress dialog and hovers to show the hint. It
    // then applies one way of leaving, and events are processed so that leaving takes effect
    // before the check.
    for (const Away& away : aways) {
        main->RzPageControl1->setCurrentWidget(main->TabSheet2);
        forms->batchaudioc->hide();
        QTest::mouseMove(area->viewport(), QPoint(60, 60));
        ASSERT_TRUE(hint->isVisible()) << away.what;
        QTest::mouseMove(area->viewport(), QPoint(80, 70));
        EXPECT_TRUE(hint->isVisible()) << away.what << ": moving inside keeps it";
        away.act();
        QApplication::processEvents();
        EXPECT_FALSE(hint->isVisible()) << away.what;
    }
    // The last pass leaves the progress dialog showing, so it is hidden here.
    forms->batchaudioc->hide();
}

// Ctrl+O opens the current page's own loader; Ctrl+Q and F1 sit on the
// menu's commands, whose texts stay as they are.
TEST_F(MainWindowTest, StandardKeys) {
    showMain();
    EXPECT_EQ(main->Exit1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(main->HelpContents1->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(main->openAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    struct Sheet {
        QWidget* sheet;
        bool asks; // the page has a loader of its own
    };
    // Only the pages with a loader of their own answer Ctrl+O. The Images to Video and Single
    // Images to Video sheets do not.
    const Sheet sheets[] = {{main->TabSheet1, true}, {main->TabSheet2, true},  {main->TabSheet6, true},
                            {main->TabSheet8, true}, {main->TabSheet4, false}, {main->TabSheet7, false},
                            {main->TabSheet3, true}};
    for (const Sheet& s : sheets) {
        main->RzPageControl1->setCurrentWidget(s.sheet);
        ui.calls.clear();
        QTest::keyClick(main, Qt::Key_O, Qt::ControlModifier);
        QApplication::processEvents();
        // Counts as answered only if the first UI call is an "open" request.
        const bool asked = !ui.calls.isEmpty() && ui.calls.first().kind == "open";
        EXPECT_EQ(asked, s.asks) << s.sheet->accessibleName().toStdString();
    }
    main->RzPageControl1->setCurrentWidget(main->TabSheet1);
    // Ctrl+Q reaches Exit, which hides the window.
    QTest::keyClick(main, Qt::Key_Q, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_FALSE(main->isVisible()) << "Ctrl+Q closes the window";
}
