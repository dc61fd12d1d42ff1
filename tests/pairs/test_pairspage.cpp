// The pairs page without a run: the start checks in their order, the
// controls at start with their enabling rules and leave rules, and files
// dropped on the two lists.
#include "pairspage_harness.h"

#include "common/extlists.h"
#include "common/ui/droprouter.h"
#include "workspaces/images_to_video/ui/pathlistview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

using namespace pairstest;

namespace {

// This must match the page's message character for character, including the missing spaces in
// "ofaudio" and "clearthe".
const QString kMismatch = QStringLiteral(
    "Please adjust the image file list or audio file list. The total number ofaudio files must be equal to "
    "the total number of image files. Or clearthe audio file list to only convert image to video (no "
    "audio).");

// The rows run in one page. Each row clears both lists, refills them, picks the duration mode and
// queues the folder answers before clicking "Create Video".
TEST_F(PairsPageTest, StartChecksRefuseInOrder) {
    const QString png = picture("pairs_blue64.png", "blue");
    const QString wav = tone("pairs_tone1.wav", "1");
    struct Row {
        const char* what;
        int images, audios;
        bool audioDuration;
        QStringList folderAnswer; // none: the picker is cancelled
        QStringList messages;
        bool pickerAsked;
    };
    const QString blocked = dir + "/file";
    QFile in(blocked);
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.close();
    const Row rows[] = {
        {"empty image list", 0, 0, false, {dir}, {"Please add image files!"}, false},
        {"three images, two audios", 3, 2, false, {dir}, {kMismatch}, false},
        {"audio duration without audio",
         2,
         0,
         true,
         {dir},
         {"Add audio files at first if you want to set video duration as audio duration!"},
         false},
        {"picker cancelled", 2, 2, true, {}, {}, true},
        {"folder cannot be made",
         1,
         0,
         false,
         {blocked + "/sub"},
         {"Please enter the correct output folder name!"},
         true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        page->imageList().clearAll();
        page->audioList().clearAll();
        for (int i = 0; i < r.images; ++i)
            page->imageList().append(png);
        for (int i = 0; i < r.audios; ++i)
            page->audioList().append(wav);
        (r.audioDuration ? page->radio_audioduration : page->radio_customduration)->click();
        scripted.clear();
        // Rows refused before the picker leave their queued answer unused, so the queue is emptied
        // before each row.
        scripted.folderAnswers.clear();
        for (const QString& f : r.folderAnswer)
            scripted.folderAnswers.enqueue(f);

        page->btn_makeivb->click();

        // Each refusal is shown as an error message with an empty caption.
        EXPECT_EQ(scripted.messageTexts(), r.messages);
        for (const UiCall& m : scripted.messages()) {
            EXPECT_EQ(str(m.caption), "");
            EXPECT_EQ(m.icon, MsgIcon::Error);
        }
        bool asked = false;
        for (const UiCall& c : scripted.calls)
            if (c.kind == "folder") {
                asked = true;
                EXPECT_EQ(str(c.caption), "Select an output folder for output files");
            }
        // The picker is asked only once the list checks pass. That happens for the cancelled row
        // and for the row whose folder cannot be made.
        EXPECT_EQ(asked, r.pickerAsked);
        // A refused or cancelled start leaves no timer running, no dialog shown and no encoder
        // task.
        EXPECT_FALSE(page->timer_i2vbb->isActive());
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(encoder.taskCount(), 0);
        // A refusal for audio duration without audio switches back to custom duration and enables
        // its field again.
        if (r.audioDuration && r.audios == 0) {
            EXPECT_TRUE(page->radio_customduration->isChecked());
            EXPECT_TRUE(page->edit_customduration->isEnabled());
        }
    }
}

TEST_F(PairsPageTest, ControlsAtStart) {
    QStringList formats;
    for (int i = 0; i < page->cb_videoformatsb->count(); ++i)
        formats << page->cb_videoformatsb->itemText(i);
    // The format choices are exactly the split list of video output extensions, in the same order.
    EXPECT_EQ(formats, splitExtList(videoOutputExts));
    EXPECT_EQ(str(page->cb_videoformatsb->currentText()), "*.AVI");
    EXPECT_EQ(page->cb_videoformatsb->maxVisibleItems(), 100);
    EXPECT_FALSE(page->cb_videoformatsb->isEditable());
    EXPECT_EQ(str(page->combo_namedfiles->currentText()), "Image File");
    EXPECT_EQ(page->combo_namedfiles->count(), 2);
    EXPECT_TRUE(page->radio_customduration->isChecked());
    EXPECT_EQ(str(page->edit_customduration->text()), "10");
    EXPECT_TRUE(page->radio_originalwh->isChecked());
    EXPECT_EQ(str(page->edwidthivb->text()), "480");
    EXPECT_EQ(str(page->edheightivb->text()), "320");
    EXPECT_FALSE(page->edwidthivb->isEnabled());
    EXPECT_FALSE(page->edheightivb->isEnabled());
    EXPECT_EQ(str(page->edit_fpsbb->text()), "1");
    EXPECT_FALSE(page->ch_isopenfolderivb->isChecked());
    // settings() reads the controls, so its defaults match the ones checked above.
    const PairSettings s = page->settings();
    EXPECT_FALSE(s.audioDuration);
    EXPECT_FALSE(s.customSize);
    EXPECT_EQ(str(s.videoFormat), "*.AVI");

    // Each duration and size radio button enables or disables its own fields when clicked.
    page->radio_audioduration->click();
    EXPECT_FALSE(page->edit_customduration->isEnabled());
    page->radio_customduration->click();
    EXPECT_TRUE(page->edit_customduration->isEnabled());
    page->radio_customwh->click();
    EXPECT_TRUE(page->edwidthivb->isEnabled());
    EXPECT_TRUE(page->edheightivb->isEnabled());
    EXPECT_TRUE(page->settings().customSize);
    page->radio_originalwh->click();
    EXPECT_FALSE(page->edwidthivb->isEnabled());
}

// Each row types text into a field and normalises it as leaving the field would. An empty or zero
// duration becomes 25, and a duration of 123456 is cut to 12345. An empty or zero rate becomes 1.
// Width and height stay within 20 to 10000, and a leading zero is dropped.
TEST_F(PairsPageTest, FieldsNormaliseWhenLeft) {
    // Custom size enables the width and height fields, which stay disabled under original size.
    page->radio_customwh->click();
    struct Row {
        NumberField* field;
        QString typed;
        QString left;
    } rows[] = {
        {page->edit_customduration, "", "25"}, {page->edit_customduration, "0", "25"},
        {page->edit_customduration, "7", "7"}, {page->edit_customduration, "123456", "12345"},
        {page->edit_fpsbb, "", "1"},           {page->edit_fpsbb, "0", "1"},
        {page->edit_fpsbb, "0.0", "1"},        {page->edit_fpsbb, "2.5", "2.5"},
        {page->edwidthivb, "5", "20"},         {page->edwidthivb, "20000", "10000"},
        {page->edheightivb, "", "20"},         {page->edheightivb, "0640", "640"},
    };
    for (const Row& r : rows) {
        r.field->setFocus();
        // Selecting everything first makes insert replace the whole text, as typing over it would.
        r.field->selectAll();
        r.field->insert(r.typed);
        r.field->normalize();
        EXPECT_EQ(str(r.field->text()), str(r.left))
            << r.field->objectName().toStdString() << " typed \"" << str(r.typed) << "\"";
    }
    // Letters and blanks are refused as they are typed.
    page->edit_customduration->setText("12");
    page->edit_customduration->insert("a b");
    EXPECT_EQ(str(page->edit_customduration->text()), "12");
    page->edit_fpsbb->setText("2");
    page->edit_fpsbb->insert("x");
    EXPECT_EQ(str(page->edit_fpsbb->text()), "2");
}

// Files dropped on a list, handled to the end.
void dropOn(PathListView* view, const QStringList& paths) {
    // route returns once the drop is accepted, but handling goes on afterwards. The wait up to 5 s
    // lets it finish before anything is checked.
    ASSERT_TRUE(DropRouter::instance().route(view, paths));
    ASSERT_TRUE(media::waitUntil([] { return !DropRouter::instance().busy(); }, 5000));
}

TEST_F(PairsPageTest, DropsAppendUpToTheFirstRefusedFile) {
    const QString a = copyOf(picture("pairs_red161.png", "red", 161, 121), "a.png");
    const QString c = copyOf(picture("pairs_red161.png", "red", 161, 121), "c.PNG");
    // The shown page's first focus goes to the empty list before anything is
    // dropped (a list focused while holding rows makes its first row current).
    QApplication::processEvents();
    // The .txt file is refused with a message, and the valid c.PNG after it is not added either.
    // Appending stops at the first refused file.
    dropOn(page->imagelist_i2vbb, {a, dir + "/b.txt", c});
    EXPECT_EQ(page->imageList().rows(), QStringList{a});
    EXPECT_EQ(scripted.messageTexts(), QStringList{"Please add image file"});
    EXPECT_EQ(str(page->Label_Totalivb_image->text()), "");

    scripted.clear();
    // The same PNG dropped on its own is accepted, which shows the suffix check ignores case.
    dropOn(page->imagelist_i2vbb, {c});
    EXPECT_TRUE(scripted.messageTexts().isEmpty());
    EXPECT_EQ(page->imageList().rows(), (QStringList{a, c}));
    // The new row becomes both the list's selection and the view's current row.
    EXPECT_EQ(page->imageList().selected(), 1);
    EXPECT_EQ(page->imagelist_i2vbb->currentRow(), 1);
    EXPECT_EQ(str(page->Label_Totalivb_image->text()), "Total Image Files: 2");
    // The image's size goes into the size fields.
    EXPECT_EQ(page->edwidthivb->value(), 161);
    EXPECT_EQ(page->edheightivb->value(), 121);

    const QString s1 = copyOf(tone("pairs_tone1.wav", "1"), "s1.wav");
    const QString s2 = copyOf(tone("pairs_tone1.wav", "1"), "s2.wav");
    // Dropping two sounds leaves the last one current.
    dropOn(page->audiolist_i2vbb, {s1, s2});
    EXPECT_EQ(page->audioList().rows(), (QStringList{s1, s2}));
    EXPECT_EQ(page->audiolist_i2vbb->currentRow(), 1);
    EXPECT_EQ(str(page->Label_Totalivb_audio->text()), "Total Audio Files: 2");
    // A picture dropped on the audio list is refused with the audio message, and the list keeps
    // its two rows.
    dropOn(page->audiolist_i2vbb, {a});
    EXPECT_EQ(scripted.messageTexts().last(), QStringLiteral("Please add audio file"));
    EXPECT_EQ(page->audioList().count(), 2);
}

TEST_F(PairsPageTest, ListButtonsWorkTheirLists) {
    const QString a = copyOf(picture("pairs_blue64.png", "blue"), "a.png");
    const QString s = copyOf(tone("pairs_tone1.wav", "1"), "s.wav");
    addImages({a});
    addAudios({s});
    // Fill Blank Cells: the image list grows to the audio list's length.
    page->audioList().append(s);
    page->audioList().append(s);
    // The answer queued here feeds the open dialog that "Fill Blank Cells" shows.
    scripted.openAnswers.enqueue({a});
    page->btn_fillivb_image->click();
    EXPECT_EQ(page->imageList().rows(), (QStringList{a, a, a}));
    EXPECT_EQ(page->imagelist_i2vbb->count(), 3);
    // The view's click selects through the list; Remove removes that row.
    page->imagelist_i2vbb->setCurrentRow(0);
    EXPECT_EQ(page->imageList().selected(), 0);
    // Remove works on the row selected through the view, row 0.
    page->btn_deleteivb_image->click();
    EXPECT_EQ(page->imagelist_i2vbb->count(), 2);
    // Clearing the audio list also empties its total label.
    page->btn_clearivb_audio->click();
    EXPECT_EQ(page->audiolist_i2vbb->count(), 0);
    EXPECT_EQ(str(page->Label_Totalivb_audio->text()), "");
}

} // namespace
