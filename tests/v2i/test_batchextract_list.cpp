// The batch video-to-images page's list: probing on selection, the fields
// a probe fills, removal and selection, refused files and folders.

#include "batchextract_harness.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace v2ibatch;

namespace {

// Item texts in list order.
QStringList itemsOf(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

// The texts "1" to "n", the form the frame-rate list takes.
QStringList oneTo(int n) {
    QStringList items;
    for (int i = 1; i <= n; ++i)
        items.append(QString::number(i));
    return items;
}

class BatchExtractListTest : public BatchExtractPageTest {};

// 95 frames and 95 s both have 2 digits, so "100" is cut to "10" and "12345" to "12". The size
// fields take the probed 64x48.
TEST_F(BatchExtractListTest, ProbeLimitsTheFieldLengthsFromTheVideo) {
    // 95 s at 1 fps: 2 digits of seconds, 2 digits of frames.
    const QString longClip = clip("v2ib_95s_1fps", 95, 1);
    page->edit_everyseconds2->setText("100");
    page->edit_everyframes2->setText("12345");
    add({longClip});
    EXPECT_EQ(page->edit_everyseconds2->maxLength(), 2);
    EXPECT_EQ(page->edit_everyseconds2->text(), "10");
    EXPECT_EQ(page->edit_everyframes2->text(), "12");
    EXPECT_EQ(page->edit_imageamount2->maxLength(), 2);
    EXPECT_EQ(page->Label_Total2->text(), "Total Video Files: 1");
    EXPECT_FALSE(page->Memo1->toPlainText().isEmpty());
    EXPECT_EQ(page->EdCustomWidth3->text(), "64");
    EXPECT_EQ(page->EdCustomHeight3->text(), "48");

    // A second row: a limit changes only for a text shorter than it.
    const QString shortClip = clip("v2ib_3s_3fps", 3, 3, 80, 60);
    page->edit_everyframes2->setText("7");
    add({shortClip});
    EXPECT_EQ(page->Label_Total2->text(), "Total Video Files: 2");
    EXPECT_EQ(page->edit_everyseconds2->maxLength(), 2); // "10" is not shorter than 1 digit
    EXPECT_EQ(page->edit_everyseconds2->text(), "10");
    EXPECT_EQ(page->edit_everyframes2->maxLength(), 2); // 9 frames: 1 digit, "7" is not shorter
    EXPECT_EQ(page->EdCustomWidth3->text(), "80");
    page->edit_everyframes2->setText("");
    // Selecting row 1 probes the 3 s clip again, so its 1-digit limits are weighed against the
    // texts once more.
    page->list()->selectRow(1);
    EXPECT_EQ(page->edit_everyframes2->maxLength(), 1); // an empty text is shorter
}

TEST_F(BatchExtractListTest, FrameRateListOffersNoRateAboveTheSmallestProbed) {
    const QString r25 = clip("v2ib_1s_25fps", 1, 25);
    const QString r30 = clip("v2ib_1s_30fps", 1, 30);
    const QString r24 = clip("v2ib_1s_24fps", 1, 24);
    // The list stops at 25, the smaller of the two probed rates; 30 does not raise it.
    add({r25, r30});
    EXPECT_EQ(itemsOf(page->cb_framerate2), oneTo(25));
    EXPECT_EQ(page->cb_framerate2->currentText(), "25");
    page->vib_clear->click();
    EXPECT_EQ(page->list()->count(), 0);
    EXPECT_EQ(page->Label_Total2->text(), "");
    EXPECT_EQ(page->Memo1->toPlainText(), "");
    EXPECT_EQ(itemsOf(page->cb_framerate2), oneTo(25)); // Clear keeps it
    // A lower rate after Clear shortens the list and selects the new top.
    add({r24});
    EXPECT_EQ(itemsOf(page->cb_framerate2), oneTo(24));
    EXPECT_EQ(page->cb_framerate2->currentText(), "24");
}

TEST_F(BatchExtractListTest, RemovalSelectsTheNextRowAndClearsOnTheLast) {
    const QString a = copyTo(clip("v2ib_1s_25fps", 1, 25), "a.avi");
    const QString b = copyTo(clip("v2ib_1s_30fps", 1, 30), "b.avi");
    const QString c = copyTo(clip("v2ib_1s_24fps", 1, 24), "c.avi");
    add({a, b, c});
    ASSERT_EQ(page->list()->paths(), (QStringList{a, b, c}));
    // After adding, the last added row is selected.
    EXPECT_EQ(page->list()->selectedRow(), 2);
    // The selected last row: the new last row is selected (and probed).
    page->vib_remove->click();
    EXPECT_EQ(page->list()->paths(), (QStringList{a, b}));
    EXPECT_EQ(page->list()->selectedRow(), 1);
    // The decoder's path shows that the newly selected row was probed.
    EXPECT_EQ(page->FFVCLbb.decoder().facts().path, b);
    // A middle row: the row that took its place.
    page->list()->selectRow(0);
    page->vib_remove->click();
    EXPECT_EQ(page->list()->paths(), (QStringList{b}));
    EXPECT_EQ(page->list()->selectedRow(), 0);
    // The only row: memo and total are cleared.
    page->vib_remove->click();
    EXPECT_EQ(page->list()->count(), 0);
    EXPECT_EQ(page->Memo1->toPlainText(), "");
    EXPECT_EQ(page->Label_Total2->text(), "");
    // An empty list: Remove does nothing.
    page->vib_remove->click();
    EXPECT_EQ(page->list()->count(), 0);
    EXPECT_TRUE(scripted.messageTexts().isEmpty());
}

TEST_F(BatchExtractListTest, AFileWithoutVideoFromAFolderShowsBothMessagesAndLeaves) {
    copyTo(clip("v2ib_1s_25fps", 1, 25), "folder/good.avi");
    copyTo(media::audioOnlyMpg(), "folder/sound.mpg");
    copyTo(media::audioOnlyMp3(), "folder/music.mp3"); // not a video extension: skipped
    // sound.mpg has a video extension but no video stream, so it is probed and refused; the mp3
    // and the ".avi" folder are never probed.
    QDir().mkpath(dir + "/folder/sub.avi");            // a folder: skipped
    scripted.folderAnswers.enqueue(dir + "/folder");
    QSignalSpy finished(page->list(), &BatchVideoList::addingFinished);
    page->vib_addfolder->click();
    ASSERT_TRUE(finished.wait(60000));
    // The picked folder is remembered in the shared values.
    EXPECT_EQ(shared.lastAddFolder, dir + "/folder");
    EXPECT_EQ(page->list()->paths(), QStringList{dir + "/folder/good.avi"});
    const QStringList texts = scripted.messageTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].startsWith("***No video stream ")) << str(texts[0]);
    EXPECT_EQ(texts[1], "Get video file info error!");
    // Both refusal messages use an empty caption and the Error icon.
    for (const UiCall& call : scripted.messages()) {
        EXPECT_EQ(call.caption, "");
        EXPECT_EQ(call.icon, MsgIcon::Error);
    }
}

TEST_F(BatchExtractListTest, AFileThatCannotBeOpenedLeavesTheListAndTheMemo) {
    const QString good = clip("v2ib_1s_25fps", 1, 25);
    const QString broken = dir + "/broken.avi";
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a video at all");
    f.close();
    add({good, broken});
    // The unreadable file is dropped, and the failed probe leaves no row selected and an empty
    // memo.
    EXPECT_EQ(page->list()->paths(), QStringList{good});
    EXPECT_EQ(page->list()->selectedRow(), -1);
    EXPECT_EQ(page->Memo1->toPlainText(), "");
    const QStringList texts = scripted.messageTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].startsWith("File load error: ")) << str(texts[0]);
    EXPECT_EQ(texts[1], "Get video file info error!");
    // No row is selected now: Remove does nothing.
    page->vib_remove->click();
    EXPECT_EQ(page->list()->paths(), QStringList{good});
}

// Scanning the root yields paths with exactly one slash. A folder given with or without a trailing
// slash gives the same single separator.
TEST(BatchExtractListFolder, TheRootGivesSingleSeparators) {
    const QStringList files = BatchVideoList::folderVideoFiles("/");
    for (const QString& f : files) {
        EXPECT_TRUE(f.startsWith('/'));
        EXPECT_FALSE(f.startsWith("//")) << str(f);
        EXPECT_EQ(f.count('/'), 1) << str(f);
    }
    // The same rule on a folder that surely holds one video.
    const QString folder = media::tempDir();
    QFile::copy(clip("v2ib_1s_25fps", 1, 25), folder + "/x.avi");
    EXPECT_EQ(BatchVideoList::folderVideoFiles(folder + "/"), QStringList{folder + "/x.avi"});
    EXPECT_EQ(BatchVideoList::folderVideoFiles(folder), QStringList{folder + "/x.avi"});
}

// "As this string" ticks separate folders and disables that box. Going back to the video name
// enables it again and leaves it ticked. The length field is enabled only once its box is ticked.
TEST_F(BatchExtractListTest, AsThisStringTicksAndLocksSeparateFolders) {
    page->ch_separate_folder->setChecked(false);
    page->radio_asstring2->setChecked(true);
    EXPECT_TRUE(page->ch_separate_folder->isChecked());
    EXPECT_FALSE(page->ch_separate_folder->isEnabled());
    EXPECT_TRUE(page->edit_namestring2->isEnabled());
    EXPECT_FALSE(page->ck_maxlength2->isEnabled());
    page->radio_asvideoname2->setChecked(true);
    EXPECT_TRUE(page->ch_separate_folder->isChecked());
    EXPECT_TRUE(page->ch_separate_folder->isEnabled());
    EXPECT_FALSE(page->edit_namestring2->isEnabled());
    EXPECT_FALSE(page->ed_maxlength2->isEnabled());
    page->ck_maxlength2->setChecked(true);
    EXPECT_TRUE(page->ed_maxlength2->isEnabled());
}

} // namespace
