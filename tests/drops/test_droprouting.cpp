// Dropped files: the routing of one drop over its paths (pure), then real
// drag-enter and drop events on the pages and lists of the main window, and
// files named on the command line, which go the same way.
#include "app/commandline.h"
#include "app/forms.h"
#include "app/p_main.h"
#include "common/droprouting.h"
#include "common/ui/droprouter.h"
#include "common/ui/numberfield.h"
#include "common/ui/progressdialog.h"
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
#include "workspaces/video_to_images/batchextractlist.h"
#include "workspaces/video_to_images/ui/batchvideotoimagespage.h"
#include "workspaces/video_to_images/ui/videotoimagespage.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QStandardPaths>
#include <QTableView>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

std::string str(const QString& s) {
    return s.toStdString();
}

// --- the routing of one drop ---------------------------------------------------

TEST(RouteDrop, EachTargetActsAsItsRowSays) {
    struct Row {
        DropTarget target;
        QStringList paths;
        QStringList files; // handed on, in order
        QString refusal;
        bool lastStep;
    };
    const QString videoMessage = "Please add video file";
    const Row rows[] = {
        // The pages and the batch list: every file, their loaders check.
        {DropTarget::TabSheet1,
         {"/v/a.mp4", "/v/b.txt", "/v/c.avi"},
         {"/v/a.mp4", "/v/b.txt", "/v/c.avi"},
         "",
         false},
        {DropTarget::TabSheet6, {"/v/dir"}, {"/v/dir"}, "", false},
        {DropTarget::TabSheet3, {"/v/a.mkv"}, {"/v/a.mkv"}, "", false},
        {DropTarget::ListView1, {"/v/a.mp4", "/v/b.txt"}, {"/v/a.mp4", "/v/b.txt"}, "", false},
        // The slideshow: exact, case-sensitive extensions; others skipped.
        {DropTarget::ImageList,
         {"/p/photo.JPG", "/p/photo.jpg", "/p/photo.jpeg", "/p/x.tiff", "/p/jpg", "/p.png/x"},
         {"/p/photo.jpg", "/p/x.tiff"},
         "",
         true},
        {DropTarget::ImageEnView1, {"/p/a.txt"}, {}, "", true},
        // The checked lists: up to the first refused file.
        {DropTarget::imagelist_i2vbb, {"/p/photo.JPEG"}, {"/p/photo.JPEG"}, "", true},
        {DropTarget::imagelist_i2vbb,
         {"/p/a.png", "/p/b.txt", "/p/c.png"},
         {"/p/a.png"},
         "Please add image file",
         false},
        {DropTarget::audiolist_i2vbb,
         {"/s/a.wav", "/s/b.txt", "/s/c.mp3"},
         {"/s/a.wav"},
         "Please add audio file",
         false},
        {DropTarget::audiolist_i2vbb, {"/s/a.wav", "/s/c.MP3"}, {"/s/a.wav", "/s/c.MP3"}, "", true},
        {DropTarget::videolist, {"/v/a.mp4", "/v/b.txt", "/v/c.mp4"}, {"/v/a.mp4"}, videoMessage, false},
        {DropTarget::videolist, {"/v/folder"}, {}, videoMessage, false},
        {DropTarget::videolist, {"/v/a.mp4", "/v/b.avi"}, {"/v/a.mp4", "/v/b.avi"}, "", true},
        // Nothing dropped: nothing at all, not even the last step.
        {DropTarget::ImageList, {}, {}, "", false},
        {DropTarget::videolist, {}, {}, "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(str(dropTargetName(row.target) + ": " + row.paths.join(", ")));
        const DropPlan plan = routeDrop(row.target, row.paths);
        EXPECT_EQ(plan.files, row.files);
        EXPECT_EQ(str(plan.refusal), str(row.refusal));
        EXPECT_EQ(plan.lastStep, row.lastStep);
    }
}

TEST(RouteDrop, OnlyLocalFilesAreHandedOnWhole) {
    const QString longName = QString(200, QChar(0x00e9));
    const QList<QUrl> urls = {QUrl("http://127.0.0.1:9/x.mp4"), QUrl::fromLocalFile("/v/a b.mp4"),
                              QUrl("ftp://host/y.mp4"), QUrl::fromLocalFile("/v/" + longName),
                              QUrl("https://example.org/z.png")};
    EXPECT_EQ(localDropPaths(urls), (QStringList{"/v/a b.mp4", "/v/" + longName}));
}

TEST(RouteDrop, CommandLineFilesPickTheirTarget) {
    struct Row {
        QStringList paths;
        DropTarget target;
    };
    const Row rows[] = {
        {{"/v/a.mp4"}, DropTarget::TabSheet1},
        {{"/v/notes.txt"}, DropTarget::TabSheet1},
        {{"/v/a.mp4", "/v/b.mp4", "/v/c.avi"}, DropTarget::ListView1},
        {{"/p/a.png", "/p/b.JPG"}, DropTarget::ImageList},
        {{"/p/a.png"}, DropTarget::ImageList},
        {{"/p/a.png", "/v/b.mp4"}, DropTarget::ListView1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(str(row.paths.join(", ")));
        EXPECT_EQ(dropTargetName(commandLineTarget(row.paths)), dropTargetName(row.target));
    }
    EXPECT_EQ(commandLineFiles({"korvanta", "a.mp4", "/v/b.mp4"}),
              (QStringList{QDir::current().absoluteFilePath("a.mp4"), "/v/b.mp4"}));
    EXPECT_TRUE(commandLineFiles({"korvanta"}).isEmpty());
}

// --- drops on the main window ------------------------------------------------------

class DropsOnMainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        forms = createForms(defaultLibraryFolders());
        main = forms->main.get();
        cut = main->page<CutPage>();
        batch = main->page<BatchPage>();
        v2i = main->page<VideoToImagesPage>();
        vib = main->page<BatchVideoToImagesPage>();
        slides = main->page<SlideshowPage>();
        pairs = main->page<PairsPage>();
        ASSERT_TRUE(cut && batch && v2i && vib && slides && pairs);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        dir = media::tempDir();
    }

    // As the window system delivers a drag: to the widget under the point,
    // or its nearest ancestor that takes drops; the drop follows only when
    // the drag's entry was accepted. True when it was.
    bool drop(QWidget* under, const QList<QUrl>& urls) {
        QWidget* w = under;
        while (w && !w->isWindow() && !w->acceptDrops())
            w = w->parentWidget();
        if (!w || !w->acceptDrops())
            return false;
        QMimeData mime;
        mime.setUrls(urls);
        const QPoint at(5, 5);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropEvent(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &dropEvent);
        return dropEvent.isAccepted();
    }
    bool dropFiles(QWidget* under, const QStringList& paths) {
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls.append(QUrl::fromLocalFile(p));
        return drop(under, urls);
    }
    // Until every drop is handled and the lists have added their files.
    bool settle() {
        return media::waitUntil(
            [&] {
                return !DropRouter::instance().busy() && !batch->list()->adding() && !vib->list()->adding();
            },
            20000);
    }
    QString file(const QString& name, const QByteArray& content = "text\n") {
        QFile f(dir + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    }
    QString picture(const QString& name) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = dir + "/" + name;
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    QString copyOf(const QString& source, const QString& name) {
        const QString path = dir + "/" + name;
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(source, path));
        return path;
    }

    ScriptedUi ui;
    std::unique_ptr<Forms> forms;
    Tmain* main = nullptr;
    CutPage* cut = nullptr;
    BatchPage* batch = nullptr;
    VideoToImagesPage* v2i = nullptr;
    BatchVideoToImagesPage* vib = nullptr;
    SlideshowPage* slides = nullptr;
    PairsPage* pairs = nullptr;
    QString dir;
};

TEST_F(DropsOnMainWindow, ListsTakeTheirFilesAndStopAtARefusedOne) {
    const QString upper = picture("photo.JPG");
    const QString lower = picture("photo.jpg");
    const QString jpeg = picture("photo.jpeg");
    ASSERT_TRUE(dropFiles(slides->ImageList, {upper, lower, jpeg}));
    ASSERT_TRUE(settle());
    EXPECT_EQ(slides->list().rows(), QStringList{lower});
    EXPECT_TRUE(ui.messageTexts().isEmpty());

    // The preview adds to the list and selects its last row.
    const QString second = picture("second.png");
    slides->list().select(0);
    ASSERT_TRUE(dropFiles(slides->ImageEnView1, {second}));
    ASSERT_TRUE(settle());
    EXPECT_EQ(slides->list().rows(), (QStringList{lower, second}));
    EXPECT_EQ(slides->list().selected(), 1);
    EXPECT_EQ(slides->ImageList->currentRow(), 1);

    // The pairs lists: upper-case accepted, then a stop at the first refusal.
    const QString photoJpeg = picture("photo2.JPEG");
    ASSERT_TRUE(dropFiles(pairs->imagelist_i2vbb, {photoJpeg}));
    ASSERT_TRUE(settle());
    EXPECT_EQ(pairs->imageList().rows(), QStringList{photoJpeg});
    EXPECT_EQ(str(pairs->Label_Totalivb_image->text()), "Total Image Files: 1");

    const QString text = file("b.txt");
    const QString tone = media::audioOnlyMp3();
    const QString video = media::h264Aac();
    struct Row {
        QWidget* list;
        QStringList paths; // good, refused, good
        std::function<QStringList()> rows;
        QLabel* total;
        QString message;
    };
    const Row rows[] = {
        {pairs->imagelist_i2vbb,
         {picture("a.png"), text, picture("c.png")},
         [&] { return pairs->imageList().rows(); },
         pairs->Label_Totalivb_image,
         "Please add image file"},
        {pairs->audiolist_i2vbb,
         {tone, text, copyOf(tone, "c.mp3")},
         [&] { return pairs->audioList().rows(); },
         pairs->Label_Totalivb_audio,
         "Please add audio file"},
        {vib->videolist,
         {video, text, copyOf(video, "c.mp4")},
         [&] { return vib->list()->paths(); },
         nullptr,
         "Please add video file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(str(row.list->objectName()));
        ui.clear();
        const QStringList before = row.rows();
        const QString totalBefore = row.total ? row.total->text() : QString();
        ASSERT_TRUE(dropFiles(row.list, row.paths));
        ASSERT_TRUE(settle());
        EXPECT_EQ(row.rows(), before + QStringList{row.paths.first()});
        EXPECT_EQ(ui.messageTexts(), QStringList{row.message});
        EXPECT_EQ(ui.messages().value(0).caption, "");
        EXPECT_EQ(ui.messages().value(0).icon, MsgIcon::Error);
        if (row.total) {
            EXPECT_EQ(str(row.total->text()), str(totalBefore));
        }
    }

    // A folder on the batch videos list is handled like a file: its name
    // fails the check, or with a video's extension the list's probe refuses it.
    const int before = vib->list()->count();
    for (const QString& name : {QStringLiteral("clips"), QStringLiteral("clips.mp4")}) {
        SCOPED_TRACE(str(name));
        ui.clear();
        ASSERT_TRUE(QDir(dir).mkpath(name));
        ASSERT_TRUE(dropFiles(vib->videolist, {dir + "/" + name}));
        ASSERT_TRUE(settle());
        EXPECT_EQ(vib->list()->count(), before);
        ASSERT_FALSE(ui.messageTexts().isEmpty());
        if (name == "clips")
            EXPECT_EQ(ui.messageTexts(), QStringList{"Please add video file"});
        else
            EXPECT_TRUE(ui.messageTexts().first().startsWith("File load error: "))
                << str(ui.messageTexts().first());
    }
}

TEST_F(DropsOnMainWindow, PagesLoadEachFileAndFieldsLeaveDropsToThePage) {
    // Three videos on the Cut page: each loads in turn, the third stays.
    const QStringList three = {media::h264Aac(), media::mpeg2Mpg(), media::h264Aac10s()};
    ASSERT_TRUE(dropFiles(cut, three));
    EXPECT_TRUE(cut->label_fromvideo_cut->text().isEmpty()); // after the drop returns
    ASSERT_TRUE(settle());
    EXPECT_EQ(cut->label_fromvideo_cut->text(), three.last());
    EXPECT_EQ(cut->cutFrameCount, 250);
    EXPECT_TRUE(ui.messageTexts().isEmpty());

    // A number field of the video-to-images page would take the URL as text.
    NumberField* field = v2i->edit_everyseconds;
    ASSERT_TRUE(field->acceptDrops());
    const QString text = field->text();
    ASSERT_TRUE(dropFiles(field, {media::h264Aac10s()}));
    ASSERT_TRUE(settle());
    EXPECT_EQ(v2i->label_fromvideo->text(), media::h264Aac10s());
    EXPECT_EQ(v2i->extractFrameCount, 250);
    EXPECT_EQ(field->text(), text);

    // The batch videos page takes drops on its list only: neither its
    // background nor its fields take a file.
    const QString fieldText = vib->edit_everyseconds2->text();
    EXPECT_FALSE(dropFiles(vib, {media::h264Aac()}));
    EXPECT_FALSE(dropFiles(vib->edit_everyseconds2, {media::h264Aac()}));
    ASSERT_TRUE(settle());
    EXPECT_EQ(vib->list()->count(), 0);
    EXPECT_EQ(vib->edit_everyseconds2->text(), fieldText);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(DropsOnMainWindow, NetworkAddressesAreNeverHandedOn) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const QUrl remote(QString("http://127.0.0.1:%1/x.mp4").arg(server.serverPort()));
    // Alone: the page does nothing with it.
    drop(cut, {remote});
    ASSERT_TRUE(settle());
    EXPECT_FALSE(server.waitForNewConnection(300));
    EXPECT_TRUE(cut->label_fromvideo_cut->text().isEmpty());
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    // Beside a local file on each kind of target: only the file arrives.
    ASSERT_TRUE(drop(batch->ListView1, {remote, QUrl::fromLocalFile(media::h264Aac())}));
    ASSERT_TRUE(drop(cut, {QUrl::fromLocalFile(media::silentVideo()), remote}));
    ASSERT_TRUE(settle());
    EXPECT_EQ(batch->list()->paths(), QStringList{media::h264Aac()});
    EXPECT_EQ(cut->label_fromvideo_cut->text(), media::silentVideo());
    EXPECT_FALSE(server.waitForNewConnection(300));
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(DropsOnMainWindow, ALongUnicodePathArrivesWhole) {
    // 200 characters, in folders short enough for the file system.
    QString path = dir;
    const QString piece = QString::fromUtf8("vidéo-ü-ß-日本-");
    while (path.size() < 200 - 40) {
        path += "/" + piece + piece;
        QDir().mkpath(path);
    }
    path += "/" + QString(200 - path.size() - 5, QChar(0x00e9)) + ".mp4";
    ASSERT_EQ(path.size(), 200);
    ASSERT_TRUE(QFile::copy(media::h264Aac(), path));
    ASSERT_TRUE(dropFiles(batch->ListView1, {path}));
    ASSERT_TRUE(settle());
    EXPECT_EQ(batch->list()->paths(), QStringList{path});
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(DropsOnMainWindow, DropsWaitTheirTurnAndNoneWhileAJobRuns) {
    const QStringList first = {copyOf(media::h264Aac(), "a.mp4"), copyOf(media::silentVideo(), "b.mp4")};
    const QStringList second = {copyOf(media::mpeg2Mpg(), "c.mpg"), copyOf(media::h264Aac(), "d.mp4")};
    // Two drops before the first file is handled: rows keep their order.
    ASSERT_TRUE(dropFiles(batch->ListView1, first));
    ASSERT_TRUE(dropFiles(batch->ListView1, second));
    const QString p1 = picture("p1.png"), p2 = picture("p2.png"), p3 = picture("p3.png");
    ASSERT_TRUE(dropFiles(pairs->imagelist_i2vbb, {p1, p2}));
    ASSERT_TRUE(dropFiles(pairs->imagelist_i2vbb, {p3}));
    ASSERT_TRUE(settle());
    EXPECT_EQ(batch->list()->paths(), first + second);
    EXPECT_EQ(pairs->imageList().rows(), (QStringList{p1, p2, p3}));
    EXPECT_EQ(pairs->imageList().selected(), 2);

    // While a job runs (its progress dialog is up) no target takes a drop.
    Tbatchaudioc* dialog = main->jobs().dialog();
    ASSERT_NE(dialog, nullptr);
    dialog->show();
    const QString e = copyOf(media::h264Aac(), "e.mp4");
    EXPECT_FALSE(dropFiles(cut, {e}));
    EXPECT_FALSE(dropFiles(batch->ListView1, {e}));
    EXPECT_FALSE(dropFiles(pairs->imagelist_i2vbb, {picture("p4.png")}));
    EXPECT_FALSE(DropRouter::instance().route(cut, {e}));
    ASSERT_TRUE(settle());
    dialog->hide();
    EXPECT_EQ(batch->list()->paths(), first + second);
    EXPECT_EQ(pairs->imageList().count(), 3);
    EXPECT_TRUE(cut->label_fromvideo_cut->text().isEmpty());
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(DropsOnMainWindow, CommandLineFilesGoWhereADropWould) {
    // One video: the Cut page's loader, and the Cut page in front.
    main->RzPageControl1->setCurrentWidget(main->TabSheet3);
    ASSERT_TRUE(openCommandLineFiles(*main, {media::h264Aac10s()}));
    ASSERT_TRUE(settle());
    EXPECT_EQ(main->RzPageControl1->currentWidget(), main->TabSheet1);
    EXPECT_EQ(cut->label_fromvideo_cut->text(), media::h264Aac10s());

    // Three videos: the batch list.
    const QStringList three = {copyOf(media::h264Aac(), "a.mp4"), copyOf(media::silentVideo(), "b.mp4"),
                               copyOf(media::mpeg2Mpg(), "c.mpg")};
    ASSERT_TRUE(openCommandLineFiles(*main, three));
    ASSERT_TRUE(settle());
    EXPECT_EQ(main->RzPageControl1->currentWidget(), main->TabSheet2);
    EXPECT_EQ(batch->list()->paths(), three);

    // Pictures: the slideshow list.
    const QString p = picture("p.png");
    ASSERT_TRUE(openCommandLineFiles(*main, {p}));
    ASSERT_TRUE(settle());
    EXPECT_EQ(main->RzPageControl1->currentWidget(), main->TabSheet4);
    EXPECT_EQ(slides->list().rows(), QStringList{p});
    EXPECT_TRUE(ui.messageTexts().isEmpty());

    // A text file: the Cut loader's message, the loaded video stays.
    ASSERT_TRUE(openCommandLineFiles(*main, {file("notes.txt")}));
    ASSERT_TRUE(settle());
    EXPECT_EQ(ui.messageTexts(), QStringList{"Please load video file"});
    EXPECT_EQ(cut->label_fromvideo_cut->text(), media::h264Aac10s());
    EXPECT_FALSE(openCommandLineFiles(*main, {}));
}

} // namespace
