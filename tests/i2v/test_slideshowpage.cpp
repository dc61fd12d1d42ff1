// The images-to-video page's controls without encoding: names, texts and
// hints, the enabling rules, the fields' rules when left, the list commands
// with the preview and size fields, drops, and the start checks in order.
#include "slideshowpage_harness.h"

#include "common/extlists.h"
#include "media/ui/previewimage.h"
#include "options/ui/outputoptionspanel.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

using i2vtest::picture;
using i2vtest::SlideshowPageTest;
using i2vtest::str;

namespace {

// The centre pixel of the preview canvas. Because the pictures are solid colours, one channel is
// enough to tell which picture is shown; an empty preview is black.
QColor centre(const PreviewImage* view) {
    const QImage& c = view->canvas();
    return c.pixelColor(c.width() / 2, c.height() / 2);
}

// The texts of the view's rows, in order; these are the listed paths.
QStringList viewRows(const QListWidget* view) {
    QStringList out;
    for (int i = 0; i < view->count(); ++i)
        out << view->item(i)->text();
    return out;
}

} // namespace

TEST_F(SlideshowPageTest, ControlsCarryTheirNamesTextsAndHints) {
    const struct {
        const char* name;
        const char* text; // caption, or the hint of a picture button
        // True compares the tooltip, false the caption. That is why Button1 appears twice, once
        // for each.
        bool hint;
    } rows[] = {
        {"btn_add", "Add Image", true},
        {"btn_openfolder", "Add Image Files from Folder", true},
        {"btn_copy", "Copy Selected", true},
        {"btn_insert", "Insert", true},
        {"btn_delete", "Remove", true},
        {"btn_clear", "Clear All", true},
        {"btn_up", "Up", true},
        {"btn_down", "Down", true},
        {"btn_load", "Load List", true},
        {"btn_save", "Save List", true},
        {"Button1", "Select Audio File", true},
        {"Button1", ".....", false},
        {"btn_make", "Create Video", false},
        {"radio_firstimage", "The First Image", false},
        {"radio_custom", "Custom", false},
        {"chk_mixaudio", "Add Audio", false},
        {"radio_originalvolume", "Original", false},
        {"radio_changevolume", "Change To", false},
        {"radio_originalmotion", "Original", false},
        {"radio_changemotion", "Change To", false},
        {"ch_isopenvideofile", "Play Output Video File after Creating", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto* b = control<QAbstractButton>(r.name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(r.hint ? b->toolTip() : b->text(), QString::fromLatin1(r.text));
    }
    EXPECT_EQ(page->ImageList, control<PathListView>("ImageList"));
    // The view shows the page's own list object, the same address, not a copy.
    EXPECT_EQ(&page->ImageList->list(), &page->list());
    EXPECT_EQ(page->ImageEnView1, control<PreviewImage>("ImageEnView1"));
    EXPECT_EQ(page->Label_Total, control<QLabel>("Label_Total"));
    EXPECT_EQ(page->edit_mixaudio, control<QLineEdit>("edit_mixaudio"));
    for (const char* name : {"edit_ips", "edit_fps", "edwidth", "edheight", "spin_volume", "spin_motion"})
        EXPECT_NE(control<NumberField>(name), nullptr) << name;
    for (const char* name : {"timer_copyimage", "timer_i2v", "timer_ffi2v_end"})
        EXPECT_NE(control<QTimer>(name), nullptr) << name;
    // Timer intervals of 1, 2 and 2 ms. All are single shot and idle until something starts them.
    EXPECT_EQ(page->timer_copyimage->interval(), 1);
    EXPECT_EQ(page->timer_i2v->interval(), 2);
    EXPECT_EQ(page->timer_ffi2v_end->interval(), 2);
    for (QTimer* t : {page->timer_copyimage, page->timer_i2v, page->timer_ffi2v_end}) {
        EXPECT_TRUE(t->isSingleShot());
        EXPECT_FALSE(t->isActive());
    }
}

TEST_F(SlideshowPageTest, StartsWithItsDefaultsAndEnablesByChoice) {
    EXPECT_EQ(page->edit_ips->text(), "0.5");
    EXPECT_EQ(page->edit_fps->text(), "25");
    EXPECT_EQ(page->edwidth->text(), "480");
    EXPECT_EQ(page->edheight->text(), "320");
    EXPECT_EQ(page->spin_volume->text(), "100");
    EXPECT_EQ(page->spin_motion->text(), "100");
    EXPECT_TRUE(page->radio_firstimage->isChecked());
    EXPECT_TRUE(page->radio_originalvolume->isChecked());
    EXPECT_TRUE(page->radio_originalmotion->isChecked());
    EXPECT_FALSE(page->chk_mixaudio->isChecked());
    EXPECT_FALSE(page->ch_isopenvideofile->isChecked());

    // Returns the names of the enabled widgets in the given order, so each comparison checks both
    // which widgets are enabled and their order.
    const auto enabled = [&](std::initializer_list<QWidget*> widgets) {
        QStringList out;
        for (QWidget* w : widgets)
            if (w->isEnabled())
                out << w->objectName();
        return out;
    };
    const std::initializer_list<QWidget*> audio = {page->edit_mixaudio,        page->Button1,
                                                   page->radio_originalvolume, page->radio_changevolume,
                                                   page->spin_volume,          page->radio_originalmotion,
                                                   page->radio_changemotion,   page->spin_motion};
    EXPECT_EQ(enabled(audio), QStringList());
    EXPECT_EQ(enabled({page->edwidth, page->edheight}), QStringList());

    // Add Audio enables the path, its button and all four radios, but neither number field: each
    // field also needs its own "Change To".
    page->chk_mixaudio->click();
    EXPECT_EQ(enabled(audio),
              QStringList({"edit_mixaudio", "Button1", "radio_originalvolume", "radio_changevolume",
                           "radio_originalmotion", "radio_changemotion"}));
    page->radio_changevolume->click();
    EXPECT_TRUE(page->spin_volume->isEnabled());
    EXPECT_FALSE(page->spin_motion->isEnabled());
    page->radio_changemotion->click();
    EXPECT_TRUE(page->spin_motion->isEnabled());
    // Off again: everything of the sound goes, the number fields included.
    page->chk_mixaudio->click();
    EXPECT_EQ(enabled(audio), QStringList());

    // Only "Custom" enables the width and height fields.
    page->radio_custom->click();
    EXPECT_EQ(enabled({page->edwidth, page->edheight}), QStringList({"edwidth", "edheight"}));
    page->radio_firstimage->click();
    EXPECT_EQ(enabled({page->edwidth, page->edheight}), QStringList());
}

TEST_F(SlideshowPageTest, FieldsKeepTheirRulesWhenLeft) {
    // Every field is enabled first, so typing into it is accepted.
    page->chk_mixaudio->click();
    page->radio_changevolume->click();
    page->radio_changemotion->click();
    page->radio_custom->click();
    const struct {
        const char* field;
        const char* typed;
        const char* left;
    } rows[] = {
        {"edit_ips", "0", "0.5"},
        {"edit_ips", "", "0.5"},
        {"edit_ips", "0.0", "0.5"},
        {"edit_ips", "05", "05"},
        {"edit_ips", ".5", ".5"},
        // At most three characters: "00.5" is typed as "00.", which is zero.
        {"edit_ips", "00.5", "0.5"},
        {"edit_ips", "2", "2"},
        {"edit_ips", "1a5", "15"},
        {"edit_ips", "12.34", "12."}, // three characters at most
        {"edit_fps", "0", "25"},
        {"edit_fps", "", "25"},
        {"edit_fps", "30", "30"},
        {"edwidth", "5", "20"},
        {"edwidth", "", "20"},
        {"edwidth", "640", "640"},
        {"edwidth", "999999", "10000"},
        {"edheight", "10001", "10000"},
        {"spin_volume", "5", "20"},
        {"spin_volume", "900", "800"},
        {"spin_volume", "150", "150"},
        {"spin_motion", "", "20"},
        {"spin_motion", "-50", "50"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.field) + " <- '" + r.typed + "'");
        NumberField* f = control<NumberField>(r.field);
        ASSERT_NE(f, nullptr);
        // Select all plus Backspace clears the field. keyClicks then types character by character,
        // so the field's input limits apply to each key.
        f->setFocus();
        f->selectAll();
        QTest::keyClick(f, Qt::Key_Backspace);
        QTest::keyClicks(f, QString::fromLatin1(r.typed));
        // The focus-out event is sent directly, and it is what makes the field apply its leave
        // rules.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(f, &out);
        EXPECT_EQ(f->text(), QString::fromLatin1(r.left));
    }
    // The record reads what the fields hold.
    const SlideshowSettings s = page->settings();
    EXPECT_EQ(s.imagesPerSecond, "12.");
    EXPECT_EQ(s.framesPerSecond, "30");
    EXPECT_TRUE(s.customSize);
    EXPECT_EQ(s.width, 10000);
    EXPECT_EQ(s.height, 10000);
    EXPECT_TRUE(s.addAudio);
    EXPECT_TRUE(s.volume.enabled);
    EXPECT_EQ(s.volume.value, 150);
    EXPECT_TRUE(s.tempo.enabled);
    EXPECT_EQ(s.tempo.value, 50);
}

TEST_F(SlideshowPageTest, ListCommandsDriveTheViewThePreviewAndTheSizeFields) {
    const QString red = copyOf(picture("p_red.png", "red", 64, 48), "a_red.png");
    const QString blue = copyOf(picture("p_blue.bmp", "blue", 30, 90), "b_blue.bmp");
    const QString lime = copyOf(picture("p_lime.jpg", "lime", 100, 40), "c_lime.jpg");
    PathListView* view = page->ImageList;
    // After adding, the last picture (lime, 100x40) is selected. It fills the size fields and the
    // preview.
    add({red, blue, lime});
    EXPECT_EQ(viewRows(view), QStringList({red, blue, lime}));
    EXPECT_EQ(view->currentRow(), 2);
    EXPECT_EQ(page->Label_Total->text(), "Total Image Files: 3");
    EXPECT_EQ(page->edwidth->text(), "100");
    EXPECT_EQ(page->edheight->text(), "40");
    EXPECT_EQ(centre(page->ImageEnView1).green(), 255);

    // A click on a line shows that picture and puts its size into the fields.
    view->setCurrentRow(1);
    EXPECT_EQ(page->list().selected(), 1);
    EXPECT_EQ(page->edwidth->text(), "30");
    EXPECT_EQ(page->edheight->text(), "90");
    EXPECT_EQ(centre(page->ImageEnView1).blue(), 255);

    // Up moves the selected row, and the selection follows it: blue goes from row 1 to row 0.
    page->btn_up->click();
    EXPECT_EQ(viewRows(view), QStringList({blue, red, lime}));
    EXPECT_EQ(view->currentRow(), 0);
    page->btn_down->click();
    page->btn_down->click();
    EXPECT_EQ(viewRows(view), QStringList({red, lime, blue}));
    EXPECT_EQ(view->currentRow(), 2);
    // Copy duplicates the selected row. Here the selected row is last, so the duplicate lands at
    // the end.
    page->btn_copy->click();
    EXPECT_EQ(viewRows(view), QStringList({red, lime, blue, blue}));
    EXPECT_EQ(page->Label_Total->text(), "Total Image Files: 4");

    // The Delete key in the list removes the selected row.
    view->setCurrentRow(0);
    // Row 0 is removed, and the selection stays at row 0, which now holds lime, so the preview
    // turns green.
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(viewRows(view), QStringList({lime, blue, blue}));
    EXPECT_EQ(view->currentRow(), 0);
    EXPECT_EQ(centre(page->ImageEnView1).green(), 255);
    page->btn_delete->click();
    EXPECT_EQ(viewRows(view), QStringList({blue, blue}));

    // Insert goes before the selected row, each new one becoming selected.
    scripted.openAnswers.enqueue({red, lime});
    page->btn_insert->click();
    EXPECT_EQ(viewRows(view), QStringList({lime, red, blue, blue}));
    EXPECT_EQ(view->currentRow(), 0);
    EXPECT_EQ(scripted.calls.last().open.title, "Insert Image File");

    // Save, clear, load: the same rows come back, the last one selected.
    const QString listFile = dir + "/ImageList.lst";
    scripted.saveAnswers.enqueue(listFile);
    page->btn_save->click();
    // Clear leaves the total label blank and the preview black.
    page->btn_clear->click();
    EXPECT_EQ(view->count(), 0);
    EXPECT_EQ(page->Label_Total->text(), "");
    EXPECT_EQ(centre(page->ImageEnView1), QColor(Qt::black));
    scripted.openAnswers.enqueue({listFile});
    page->btn_load->click();
    EXPECT_EQ(viewRows(view), QStringList({lime, red, blue, blue}));
    EXPECT_EQ(view->currentRow(), 3);
    // No message may appear at any point in the sequence.
    EXPECT_TRUE(scripted.messages().isEmpty()) << str(scripted.messageTexts().join('|'));
}

TEST_F(SlideshowPageTest, AddFolderTakesItsPicturesInNaturalOrderAndKeepsTheFolder) {
    const QString folder = dir + "/shots";
    ASSERT_TRUE(QDir().mkpath(folder + "/sub"));
    const QString pic = picture("p_red.png", "red", 64, 48);
    // One copy sits in a subfolder, which the folder command must not pick up.
    for (const char* name : {"b10.png", "B2.png", "sub/c1.png"})
        ASSERT_TRUE(QFile::copy(pic, folder + "/" + name));
    // An empty text file, which must be skipped as not a picture.
    QFile notes(folder + "/a.txt");
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    scripted.folderAnswers.enqueue(folder);
    page->btn_openfolder->click();
    // Natural order compares the digits as numbers and ignores case, so B2 comes before b10.
    EXPECT_EQ(viewRows(page->ImageList), QStringList({folder + "/B2.png", folder + "/b10.png"}));
    // The folder is remembered with a trailing slash.
    EXPECT_EQ(shared.lastAddFolder, folder + "/");
    EXPECT_EQ(page->ImageList->currentRow(), 1);
}

TEST_F(SlideshowPageTest, SelectingARowWhoseFileIsGoneRemovesItWithTwoMessages) {
    const QString red = copyOf(picture("p_red.png", "red", 64, 48), "red.png");
    const QString gone = copyOf(picture("p_blue.bmp", "blue", 30, 90), "gone.bmp");
    add({gone, red});
    ASSERT_TRUE(QFile::remove(gone));
    // Selecting the row whose file was removed reports twice and takes the row out. The selection
    // becomes -1, and the total label is blank even with one row left.
    page->ImageList->setCurrentRow(0);
    ASSERT_EQ(scripted.messages().size(), 2);
    EXPECT_EQ(scripted.messages()[0].text, "Can not find out the image file:" + gone);
    EXPECT_EQ(scripted.messages()[0].caption, "Error");
    EXPECT_EQ(scripted.messages()[1].text, "Load image file error!");
    EXPECT_EQ(scripted.messages()[1].caption, "");
    EXPECT_EQ(viewRows(page->ImageList), QStringList({red}));
    EXPECT_EQ(page->ImageList->currentRow(), -1);
    EXPECT_EQ(page->Label_Total->text(), "");
    EXPECT_EQ(centre(page->ImageEnView1), QColor(Qt::black));
}

TEST_F(SlideshowPageTest, DroppedPicturesAreAppendedOthersSkipped) {
    const QString red = copyOf(picture("p_red.png", "red", 64, 48), "a.png");
    const QString lime = copyOf(picture("p_lime.jpg", "lime", 100, 40), "c.jpg");
    const QString text = dir + "/b.txt";
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Onto the list and onto the preview: both append to the list.
    QWidget* targets[] = {page->ImageList->viewport(), page->ImageEnView1};
    int expected = 0;
    for (QWidget* target : targets) {
        SCOPED_TRACE(str(target->objectName()));
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(red), QUrl::fromLocalFile(text), QUrl::fromLocalFile(lime)});
        // The drag must be accepted on entry, or the drop would not be delivered.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        // Each drop adds two rows, because the text file is skipped.
        expected += 2;
        // Up to 5 s is allowed, because the appended rows are not required to show up at once.
        ASSERT_TRUE(media::waitUntil([&] { return page->ImageList->count() == expected; }, 5000));
        EXPECT_EQ(page->ImageList->item(expected - 2)->text(), red);
        EXPECT_EQ(page->ImageList->item(expected - 1)->text(), lime);
        EXPECT_EQ(page->ImageList->currentRow(), expected - 1);
        // The size fields follow the last appended picture, lime, which is 100 wide.
        EXPECT_EQ(page->edwidth->text(), "100");
    }
    // Dropping opens no dialog and shows no message.
    EXPECT_TRUE(scripted.calls.isEmpty());
}

TEST_F(SlideshowPageTest, AudioFileIsChosenWithItsDialog) {
    page->chk_mixaudio->click();
    scripted.openAnswers.enqueue({"/music/song.mp3"});
    page->Button1->click();
    ASSERT_EQ(scripted.calls.size(), 1);
    EXPECT_EQ(scripted.calls[0].kind, "open");
    EXPECT_EQ(scripted.calls[0].open.title, "Audio File Name");
    // The filter is the label "Audio Files|" followed by the known audio extensions.
    EXPECT_EQ(scripted.calls[0].open.filter, "Audio Files|" + audioInputExts);
    EXPECT_EQ(scripted.calls[0].open.fileName, "");
    EXPECT_FALSE(scripted.calls[0].open.multiSelect);
    EXPECT_EQ(page->edit_mixaudio->text(), "/music/song.mp3");
    // Cancelled: the path stays.
    page->Button1->click();
    EXPECT_EQ(page->edit_mixaudio->text(), "/music/song.mp3");
}
