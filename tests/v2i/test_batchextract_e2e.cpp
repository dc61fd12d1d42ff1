// The batch extraction run end to end with the real ffmpeg: per-video
// folders, same-name videos, padding per folder, composed grids, Cancel in
// the middle of a run and a file that vanished before its turn.

#include "batchextract_harness.h"

#include "common/folders.h"
#include "media/imagesave.h"

#include <QCheckBox>
#include <QRadioButton>

using namespace v2ibatch;

namespace {

QStringList numbered(const QString& base, int from, int to, int width = 1) {
    QStringList names;
    for (int i = from; i <= to; ++i)
        names.append(base + "-" + QString("%1").arg(i, width, 10, QChar('0')) + ".jpg");
    return names;
}

class BatchExtractRunTest : public BatchExtractPageTest {
protected:
    // Three clips at 3 fps: src/clip.avi (3 s, 9 frames), src/long.avi (4 s,
    // 12 frames) and other/clip.avi (2 s, 6 frames), the same file name as
    // the first in another folder.
    void SetUp() override {
        clipA = copyTo(clip("v2ib_3s_3fps", 3, 3), "src/clip.avi");
        longer = copyTo(clip("v2ib_4s_3fps", 4, 3), "src/long.avi");
        clipB = copyTo(clip("v2ib_2s_3fps", 2, 3), "other/clip.avi");
        out = dir + "/out";
        QDir().mkpath(out);
    }

    QString clipA, longer, clipB, out;
};

TEST_F(BatchExtractRunTest, AllFramesIntoSeparateFoldersPaddedPerFolder) {
    add({clipA, longer, clipB});
    page->chk_padzero2->setChecked(true);
    scripted.clear();
    extract(out);
    EXPECT_EQ(scripted.messageTexts(), QStringList{"Process is finished!"});
    EXPECT_EQ(shared.batchOutputFolder, out);
    // 9 images keep width 1; 12 get width 2; the same-name video has a
    // folder of its own instead of overwriting the first one's images.
    EXPECT_EQ(filesIn(out + "/clip.avi"), sortedText(numbered("clip.avi", 1, 9)));
    EXPECT_EQ(filesIn(out + "/long.avi"), sortedText(numbered("long.avi", 1, 12, 2)));
    EXPECT_EQ(filesIn(out + "/clip.avi-2"), sortedText(numbered("clip.avi", 1, 6)));
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"clip.avi", "clip.avi-2", "long.avi"}));
    // The job's selection of each row left the fields alone: the list shows
    // the last video, the size fields still the one probed last by the user.
    EXPECT_EQ(page->list()->selectedRow(), 2);
    EXPECT_EQ(page->EdCustomWidth3->text(), "64");
}

TEST_F(BatchExtractRunTest, TheSourceFolderAsOutputGetsFolderSuffixesAndIsReused) {
    add({clipA, longer});
    extract(dir + "/src");
    EXPECT_EQ(filesIn(dir + "/src/clip.avi-folder"), sortedText(numbered("clip.avi", 1, 9)));
    EXPECT_EQ(filesIn(dir + "/src/long.avi-folder"), sortedText(numbered("long.avi", 1, 12)));
    scripted.clear();
    extract(dir + "/src");
    EXPECT_EQ(scripted.messageTexts(), QStringList{"Process is finished!"});
    EXPECT_EQ(QDir(dir + "/src").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"clip.avi", "clip.avi-folder", "long.avi", "long.avi-folder"}));
    EXPECT_EQ(filesIn(dir + "/src/clip.avi-folder"), sortedText(numbered("clip.avi", 1, 9)));
}

TEST_F(BatchExtractRunTest, OneFolderNumbersTheRepeatedBaseName) {
    add({clipA, clipB});
    page->ch_separate_folder->setChecked(false);
    extract(out);
    EXPECT_EQ(filesIn(out), sortedText(numbered("clip.avi", 1, 9) + numbered("clip.avi-2", 1, 6)));
}

TEST_F(BatchExtractRunTest, ExpressGridsPerVideoAndNoSingleFramesLeftBetweenVideos) {
    add({clipA, longer});
    page->radio_express2->setChecked(true);
    page->edit_express2->setText("4");
    page->ck_tile2->setChecked(true);
    page->se_lines2->setText("2");
    page->se_columns2->setText("2");
    const auto framesFolders = [] {
        return QDir(tmpFolder()).entryList(QStringList{"frames-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
    };
    const QStringList before = framesFolders();
    // When the second video is queued, the first one's frames are gone and
    // only the second one's folder exists.
    QStringList atSecond;
    QObject::connect(page->timer_vclbb, &QTimer::timeout, page.get(), [&] {
        if (page->batchIndex == 1)
            atSecond = framesFolders();
    });
    scripted.clear();
    extract(out);
    EXPECT_EQ(scripted.messageTexts(), QStringList{"Process is finished!"});
    EXPECT_EQ(atSecond.size(), before.size() + 1);
    EXPECT_EQ(framesFolders(), before);
    for (const QString& name : {QStringLiteral("clip.avi"), QStringLiteral("long.avi")}) {
        ASSERT_EQ(filesIn(out + "/" + name), str(name + "-1.jpg"));
        const QImage grid = readImageFile(out + "/" + name + "/" + name + "-1.jpg");
        EXPECT_EQ(grid.size(), QSize(128, 96)) << str(name); // 2 x 2 frames of 64 x 48
    }
}

TEST_F(BatchExtractRunTest, CancelDuringTheSecondVideoEndsTheRun) {
    // The second video is long enough to be running when Cancel comes.
    const QString slow = copyTo(clip("v2ib_60s_25fps", 60, 25, 320, 240), "src/slow.avi");
    add({longer, slow, clipB});
    page->chk_padzero2->setChecked(true);
    bool cancelled = false;
    QObject::connect(&encoder, &TFFEncoder::OnProgress, page.get(), [&](QObject*, PProgressInfo) {
        if (page->batchIndex == 1 && !cancelled) {
            cancelled = true;
            QTimer::singleShot(0, &runner, &JobRunner::cancel);
        }
    });
    scripted.clear();
    extract(out);
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(scripted.messageTexts().isEmpty()) << str(scripted.messageTexts().join('|'));
    // No padding pass: the first video's 12 images keep their numbers.
    EXPECT_EQ(filesIn(out + "/long.avi"), sortedText(numbered("long.avi", 1, 12)));
    EXPECT_FALSE(QFileInfo::exists(out + "/clip.avi"));
    EXPECT_EQ(page->batchIndex, 1);
}

TEST_F(BatchExtractRunTest, AVanishedFileStopsTheRunAndKeepsEarlierImages) {
    add({clipA, longer, clipB});
    ASSERT_TRUE(QFile::remove(longer));
    scripted.clear();
    extract(out);
    ASSERT_EQ(scripted.messages().size(), 1);
    const UiCall& call = scripted.messages().first();
    EXPECT_EQ(call.text, "Can not find out the source video file:" + longer);
    EXPECT_EQ(call.caption, "Error");
    EXPECT_EQ(call.icon, MsgIcon::Error);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(filesIn(out + "/clip.avi"), sortedText(numbered("clip.avi", 1, 9)));
    EXPECT_FALSE(QFileInfo::exists(out + "/long.avi"));
    EXPECT_FALSE(QFileInfo::exists(out + "/clip.avi-2"));
}

TEST_F(BatchExtractRunTest, StartChecksInOrder) {
    extract(out);
    EXPECT_EQ(scripted.messageTexts(), QStringList{"Please add video files!"});
    add({clipA});
    page->radio_express2->setChecked(true);
    page->edit_express2->setText("101");
    page->radio_asstring2->setChecked(true);
    scripted.clear();
    extract(out);
    EXPECT_EQ(scripted.messageTexts(), QStringList{"The Express Total Frames can not be more than 100"});
    page->edit_express2->setText("100");
    page->edit_namestring2->setText("   ");
    scripted.clear();
    extract(out);
    EXPECT_EQ(scripted.messageTexts(), QStringList{"Please set the image name string"});
    // A cancelled folder picker starts nothing.
    page->edit_namestring2->setText("shot");
    scripted.clear();
    scripted.folderAnswers.clear();
    page->Button2->click();
    EXPECT_TRUE(scripted.messageTexts().isEmpty());
    EXPECT_FALSE(page->timer_vclbb->isActive());
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
}

} // namespace
