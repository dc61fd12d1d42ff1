// Real drags under an X server (run under xvfb-run): a separate small window
// (krv_dragsource) starts a drag carrying file URLs, xdotool presses on it,
// moves the pointer onto a page or list of the main window and releases. The
// files then travel by the X drag-and-drop protocol between two processes,
// as from a file manager, and each of the nine targets must act on them.
// With KRV_SHOTS set to a folder, a picture of the screen is saved there
// after each drop.
#include "app/forms.h"
#include "app/p_main.h"
#include "common/ui/droprouter.h"
#include "media/ui/previewimage.h"
#include "support/media.h"
#include "support/scriptedui.h"
#include "workspaces/batch/batchlist.h"
#include "workspaces/batch/ui/batchpage.h"
#include "workspaces/cut/ui/cutpage.h"
#include "workspaces/image_pairs/ui/pairspage.h"
#include "workspaces/images_to_video/pathlist.h"
#include "workspaces/images_to_video/ui/pathlistview.h"
#include "workspaces/images_to_video/ui/slideshowpage.h"
#include "workspaces/merge/ui/mergepage.h"
#include "workspaces/video_to_images/batchextractlist.h"
#include "workspaces/video_to_images/ui/batchvideotoimagespage.h"
#include "workspaces/video_to_images/ui/videotoimagespage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Where the drag source window stands: right of the main window (1006
// wide, centred on the 1600x1000 screen).
const QPoint kSourceAt(1400, 40);

class RealDrag : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server (run under xvfb-run)";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "needs xdotool";
        QStandardPaths::setTestModeEnabled(true);
        forms = createForms(defaultLibraryFolders());
        main = forms->main.get();
        main->move(0, 0);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        dir = media::tempDir();
    }

    // Drags urls (paths or addresses) from the source window onto the
    // middle of target (or onto at, in target's coordinates), shown on its
    // page; returns the drop action the source saw (0: refused).
    //
    // Under Xvfb without a window manager, the X server now and then never
    // hands the target's request for the dropped data to the source (the
    // source sees no request; the target gets no files). Such a drop is made
    // again, up to twice, and counted; a target that never asks for the data
    // still fails, as its expectations are not met.
    int realDrag(QWidget* sheet, QWidget* target, const QStringList& urls, QPoint at = {}) {
        for (int attempt = 0;; ++attempt) {
            bool served = false;
            const int action = dragOnce(sheet, target, urls, at, served);
            if (action <= 0 || served || attempt == 2) {
                shoot(target->objectName());
                return action;
            }
            ++lostInTransit;
            std::printf(
                "[ note     ] the data of a drop on %s never reached the target's request; dragging again\n",
                qPrintable(target->objectName()));
        }
    }

    int dragOnce(QWidget* sheet, QWidget* target, const QStringList& urls, QPoint at, bool& served) {
        main->RzPageControl1->setCurrentWidget(sheet);
        QTest::qWait(100);
        QProcess source;
        source.start(QStringLiteral(KRV_DRAGSOURCE),
                     QStringList{"--at", QStringLiteral("%1,%2").arg(kSourceAt.x()).arg(kSourceAt.y())} +
                         urls);
        if (!media::waitUntil([&] { return source.canReadLine(); }, 10000)) {
            ADD_FAILURE() << "the drag source did not come up";
            return -1;
        }
        EXPECT_EQ(source.readLine().trimmed(), "ready");
        const QPoint from = kSourceAt + QPoint(80, 50);
        const QPoint to = target->mapToGlobal(at.isNull() ? target->rect().center() : at);
        // Press on the source, leave it, and cross into the target in steps
        // so that the target sees the drag enter and move before the drop.
        QStringList steps{"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown",
                          "1"};
        for (int i = 1; i <= 4; ++i) {
            const QPoint p = from + (to - from) * i / 4;
            steps << "sleep"
                  << "0.15"
                  << "mousemove" << QString::number(p.x()) << QString::number(p.y());
        }
        steps << "sleep"
              << "0.3"
              << "mousemove" << QString::number(to.x() + 1) << QString::number(to.y()) << "sleep"
              << "0.3"
              << "mouseup"
              << "1";
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), steps);
        // The main window keeps its event loop running meanwhile: it is the
        // drop's target.
        EXPECT_TRUE(media::waitUntil([&] { return xdotool.state() == QProcess::NotRunning; }, 15000));
        EXPECT_TRUE(media::waitUntil([&] { return source.canReadLine(); }, 10000));
        const QByteArray done = source.readLine().trimmed();
        EXPECT_TRUE(settle());
        QTest::qWait(300);
        served = source.readAll().contains("served");
        source.kill();
        source.waitForFinished(2000);
        return done.startsWith("done ") ? done.mid(5).toInt() : -1;
    }

    bool settle() {
        auto* batch = main->page<BatchPage>();
        auto* vib = main->page<BatchVideoToImagesPage>();
        return media::waitUntil(
            [&] {
                return !DropRouter::instance().busy() && !batch->list()->adding() && !vib->list()->adding();
            },
            20000);
    }

    void shoot(const QString& name) {
        const QString folder = qEnvironmentVariable("KRV_SHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        const QString path =
            QStringLiteral("%1/%2-%3.png").arg(folder).arg(++shots_, 2, 10, QChar('0')).arg(name);
        EXPECT_TRUE(screen.save(path));
    }

    QString copyOf(const QString& source, const QString& name) {
        const QString path = dir + "/" + name;
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(source, path));
        return path;
    }
    QString picture(const QString& name, QColor color) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(color);
        const QString path = dir + "/" + name;
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    QString textFile(const QString& name) {
        QFile f(dir + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("text\n");
        return f.fileName();
    }

    ScriptedUi ui;
    std::unique_ptr<Forms> forms;
    Tmain* main = nullptr;
    QString dir;
    int shots_ = 0;
    int lostInTransit = 0;
};

TEST_F(RealDrag, PagesLoadTheLastOfTheirFiles) {
    auto* cut = main->page<CutPage>();
    auto* v2i = main->page<VideoToImagesPage>();
    auto* merge = main->page<MergePage>();
    const QString first = copyOf(media::h264Aac(), "first clip.mp4");
    const QString odd = copyOf(media::h264Aac10s(), "-100% ünïcode.mp4");

    // Two files on the Cut page, dropped on one of its number fields: the
    // page loads both in turn, the second stays, the field keeps its text.
    QLineEdit* field = cut->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    const QString fieldText = field->text();
    EXPECT_EQ(realDrag(main->TabSheet1, field, {first, odd}), int(Qt::CopyAction));
    EXPECT_EQ(cut->label_fromvideo_cut->text(), odd);
    EXPECT_EQ(cut->cutFrameCount, 250);
    EXPECT_EQ(field->text(), fieldText);

    EXPECT_EQ(realDrag(main->TabSheet6, v2i, {odd}), int(Qt::CopyAction));
    EXPECT_EQ(v2i->label_fromvideo->text(), odd);

    EXPECT_EQ(realDrag(main->TabSheet3, merge, {first}), int(Qt::CopyAction));
    EXPECT_EQ(merge->label_fromvideo_mux->text(), first);

    // A browser's link dragged along with a file: only the file arrives.
    EXPECT_EQ(realDrag(main->TabSheet1, cut, {"http://127.0.0.1:9/x.mp4", first}), int(Qt::CopyAction));
    EXPECT_EQ(cut->label_fromvideo_cut->text(), first);
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(" | ").toStdString();
}

TEST_F(RealDrag, ListsTakeTheirFilesInOrder) {
    auto* batch = main->page<BatchPage>();
    auto* vib = main->page<BatchVideoToImagesPage>();
    auto* slides = main->page<SlideshowPage>();
    auto* pairs = main->page<PairsPage>();
    const QString a = copyOf(media::h264Aac(), "a clip.mp4");
    const QString b = copyOf(media::mpeg2Mpg(), "b%d.mpg");
    const QString red = picture("red.png", Qt::red);
    const QString green = picture("green.png", Qt::green);
    const QString blue = picture("blue.png", Qt::blue);
    const QString upper = picture("upper.PNG", Qt::yellow);
    const QString tone = copyOf(media::audioOnlyMp3(), "tone.mp3");

    EXPECT_EQ(realDrag(main->TabSheet2, batch->ListView1, {a, b}), int(Qt::CopyAction));
    EXPECT_EQ(batch->list()->paths(), (QStringList{a, b}));

    EXPECT_EQ(realDrag(main->TabSheet8, vib->videolist, {b, a}), int(Qt::CopyAction));
    EXPECT_EQ(vib->list()->paths(), (QStringList{b, a}));

    // The slideshow list skips the upper-case extension silently; a drop on
    // the preview appends too and selects the last row.
    EXPECT_EQ(realDrag(main->TabSheet4, slides->ImageList, {red, upper, green}), int(Qt::CopyAction));
    EXPECT_EQ(slides->list().rows(), (QStringList{red, green}));
    EXPECT_EQ(realDrag(main->TabSheet4, slides->ImageEnView1, {blue}), int(Qt::CopyAction));
    EXPECT_EQ(slides->list().rows(), (QStringList{red, green, blue}));
    EXPECT_EQ(slides->ImageList->currentRow(), 2);

    EXPECT_EQ(realDrag(main->TabSheet7, pairs->imagelist_i2vbb, {upper, red}), int(Qt::CopyAction));
    EXPECT_EQ(pairs->imageList().rows(), (QStringList{upper, red}));
    EXPECT_EQ(pairs->Label_Totalivb_image->text(), "Total Image Files: 2");
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(" | ").toStdString();

    // A text file among sounds: the sound before it stays, the message is
    // shown, the rest is ignored.
    const QString notes = textFile("notes.txt");
    realDrag(main->TabSheet7, pairs->audiolist_i2vbb, {tone, notes, tone});
    EXPECT_EQ(pairs->audioList().rows(), QStringList{tone});
    EXPECT_EQ(ui.messageTexts(), QStringList{"Please add audio file"});
}

TEST_F(RealDrag, ABackgroundWithoutATargetRefusesTheDrop) {
    auto* vib = main->page<BatchVideoToImagesPage>();
    const QString a = copyOf(media::h264Aac(), "a.mp4");
    // The page's top-left corner is background, not the list.
    EXPECT_EQ(realDrag(main->TabSheet8, main->TabSheet8, {a}, QPoint(3, 3)), int(Qt::IgnoreAction));
    EXPECT_EQ(vib->list()->count(), 0);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

} // namespace
