// The extraction controls of the video-to-images page: their names, texts
// and starting values, the enabling rules, the field validators, and the
// checks "Extract Images" makes in order before anything starts.
#include "common/extlists.h"
#include "media/ui/stepbuttons.h"
#include "v2i/v2ipage_harness.h"

#include <QFile>
#include <QToolButton>

namespace {

using v2itest::V2iPageTest;

// Returns the texts of all entries in their order in the box.
QStringList items(const QComboBox* box) {
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// Types text into a field as a user would (replacing its text), then leaves it.
void typeAndLeave(QLineEdit* field, const QString& text) {
    // Selecting everything and pressing Backspace empties the field first, so the validator judges
    // only the typed text. keyClicks sends the characters one at a time, so those the validator
    // refuses are dropped; for example, "a1b2" becomes "12".
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    // Only NumberField has normalize; for a plain QLineEdit such as edit_namestring the cast gives
    // null and the text stays as typed.
    auto* number = qobject_cast<NumberField*>(field);
    if (number)
        number->normalize(); // what leaving the field does
}

// The fixture adds nothing; page, ui, load and the other helpers come from V2iPageTest.
class ExtractControls : public V2iPageTest {};

TEST_F(ExtractControls, NamesTextsAndStartingValues) {
    const struct {
        const char* name;
        QString text;
        bool checked;
    } buttons[] = {
        {"radio_allframes", "All Frames", true},
        {"radio_everyseconds", "Every", false},
        {"radio_fps", "Frame Per Second (FPS)", false},
        {"radio_everyframes", "Every", false},
        {"radio_total", "Total", false},
        {"radio_scene", "Frames by Scene Change", false},
        {"radio_express", "Express Total", false},
        {"ck_tile", "Multiple Frames Image", false},
        {"radio_asvideoname", "As Same as Video File", true},
        {"ck_maxlength", "Maximum Length", false},
        {"radio_asstring", "As this String", false},
        {"chk_padzero", "Pad the Numbering with Zeros", false},
        {"btn_extract", "Extract Images", false},
    };
    // Each button is looked up by object name, then its text and checked state are compared;
    // btn_extract is expected to be unchecked.
    for (const auto& b : buttons) {
        auto* w = page->findChild<QAbstractButton*>(b.name);
        ASSERT_NE(w, nullptr) << b.name;
        EXPECT_EQ(w->text(), b.text) << b.name;
        EXPECT_EQ(w->isChecked(), b.checked) << b.name;
    }
    const struct {
        const char* name;
        QString text;
        int maxLength;
    } fields[] = {
        {"edit_everyseconds", "1", 5}, {"edit_everyframes", "50", 5}, {"edit_imageamount", "10", 5},
        {"edit_express", "10", 5},     {"se_scenechange", "10", -1},  {"se_lines", "2", -1},
        {"se_columns", "3", -1},       {"ed_maxlength", "5", -1},     {"edit_namestring", "", 50},
    };
    // A maxLength of -1 means the row does not check the length limit.
    for (const auto& f : fields) {
        auto* w = page->findChild<QLineEdit*>(f.name);
        ASSERT_NE(w, nullptr) << f.name;
        EXPECT_EQ(w->text(), f.text) << f.name;
        if (f.maxLength > 0) {
            EXPECT_EQ(w->maxLength(), f.maxLength) << f.name;
        }
    }
    auto* formats = page->findChild<QComboBox*>("cb_imageformats");
    ASSERT_NE(formats, nullptr);
    // The format box holds exactly the list split from imageExts, in that order, and "*.JPG" is
    // selected at start.
    EXPECT_EQ(items(formats), splitExtList(imageExts));
    EXPECT_EQ(formats->currentText(), "*.JPG");
    EXPECT_EQ(items(formats).size(), 12);
    // Only the presence of each timer, looked up by object name, is checked.
    for (const char* timer :
         {"timer_vcl", "timer_ffvcl_composite", "timer_ffvcl_padzero", "timer_padzero", "timer_ffvcl_end"})
        EXPECT_NE(page->findChild<QTimer*>(timer), nullptr) << timer;
}

TEST_F(ExtractControls, EachModeEnablesOnlyItsField) {
    QWidget* fields[] = {page->edit_everyseconds, page->cb_framerate,   page->edit_everyframes,
                         page->edit_imageamount,  page->se_scenechange, page->edit_express};
    const struct {
        // A pointer to member lets one loop reach each radio button on the current page instance.
        QRadioButton* VideoToImagesPage::*radio;
        int field; // index into fields, -1: none
    } rows[] = {
        {&VideoToImagesPage::radio_express, 5},    {&VideoToImagesPage::radio_everyseconds, 0},
        {&VideoToImagesPage::radio_fps, 1},        {&VideoToImagesPage::radio_everyframes, 2},
        {&VideoToImagesPage::radio_total, 3},      {&VideoToImagesPage::radio_scene, 4},
        {&VideoToImagesPage::radio_allframes, -1},
    };
    // At start, "All Frames": none.
    for (QWidget* f : fields)
        EXPECT_FALSE(f->isEnabled()) << f->objectName().toStdString();
    // The rows start with Express rather than All Frames, so the last row switches back from
    // another mode and checks that every field is disabled again.
    for (const auto& r : rows) {
        QRadioButton* radio = page.get()->*r.radio;
        SCOPED_TRACE(radio->objectName().toStdString());
        QTest::mouseClick(radio, Qt::LeftButton);
        ASSERT_TRUE(radio->isChecked());
        // For each mode exactly one of the six fields is enabled; for All Frames, none is.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(fields[i]->isEnabled(), i == r.field) << fields[i]->objectName().toStdString();
    }
}

TEST_F(ExtractControls, GridAndNamingRules) {
    EXPECT_FALSE(page->se_lines->isEnabled());
    EXPECT_FALSE(page->se_columns->isEnabled());
    EXPECT_FALSE(page->ed_maxlength->isEnabled());
    EXPECT_FALSE(page->edit_namestring->isEnabled());
    const struct {
        const char* what;
        std::function<void()> act;
        // The flag lines covers both se_lines and se_columns; maxLengthBox is the checkbox and
        // maxLength its number field.
        bool lines, maxLengthBox, maxLength, nameString;
    } rows[] = {
        {"tile on", [&] { QTest::mouseClick(page->ck_tile, Qt::LeftButton); }, true, true, false, false},
        {"Maximum Length on", [&] { QTest::mouseClick(page->ck_maxlength, Qt::LeftButton); }, true, true,
         true, false},
        {"As this String", [&] { QTest::mouseClick(page->radio_asstring, Qt::LeftButton); }, true, false,
         false, true},
        {"back to the video name", [&] { QTest::mouseClick(page->radio_asvideoname, Qt::LeftButton); }, true,
         true, true, false},
        {"Maximum Length off", [&] { QTest::mouseClick(page->ck_maxlength, Qt::LeftButton); }, true, true,
         false, false},
        {"tile off", [&] { QTest::mouseClick(page->ck_tile, Qt::LeftButton); }, false, true, false, false},
    };
    // The rows build on one another. For example, "As this String" disables both the Maximum
    // Length box and its field. Returning to the video name enables the field again, because the
    // box is still checked from the row before.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        r.act();
        EXPECT_EQ(page->se_lines->isEnabled(), r.lines);
        EXPECT_EQ(page->se_columns->isEnabled(), r.lines);
        EXPECT_EQ(page->ck_maxlength->isEnabled(), r.maxLengthBox);
        EXPECT_EQ(page->ed_maxlength->isEnabled(), r.maxLength);
        EXPECT_EQ(page->edit_namestring->isEnabled(), r.nameString);
    }
}

TEST_F(ExtractControls, FieldValidators) {
    // Every field enabled so that it takes keys.
    page->radio_everyseconds->click();
    // Every child widget is enabled, not just the field under test, because a disabled field
    // ignores key presses.
    for (QWidget* w : page->findChildren<QWidget*>())
        w->setEnabled(true);
    const struct {
        const char* name;
        QString typed;
        QString shown; // after leaving
    } rows[] = {
        {"edit_everyseconds", "a1b2", "12"},
        {"edit_everyseconds", "", "1"},
        {"edit_everyseconds", "00", "1"},
        {"edit_everyseconds", "1234567", "12345"},
        {"edit_everyframes", "x", "50"},
        {"edit_everyframes", "0", "50"},
        {"edit_everyframes", "07", "07"},
        {"edit_imageamount", "", "5"},
        {"edit_imageamount", "000", "5"},
        {"edit_express", "0", "5"},
        {"edit_express", "101", "101"},
        {"se_scenechange", "0", "1"},
        {"se_scenechange", "", "1"},
        {"se_scenechange", "100", "10"}, // two digits typed
        {"se_scenechange", "99", "99"},
        {"se_lines", "16", "15"},
        {"se_lines", "0", "1"},
        {"se_columns", "07", "7"},
        {"ed_maxlength", "1", "2"},
        {"ed_maxlength", "99999", "1000"},
        {"ed_maxlength", "-5", "5"},
    };
    // The rows show that an empty or zero entry falls back to a value of the field's own (1, 50,
    // 5, 5, 1) rather than one shared default. Out-of-range values are clamped, for example 16
    // lines to 15, 1 to 2 and 99999 to 1000. Text past the length limit is cut, as with "1234567"
    // becoming "12345".
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.name) + " <- " + r.typed.toStdString());
        auto* field = page->findChild<QLineEdit*>(r.name);
        ASSERT_NE(field, nullptr);
        typeAndLeave(field, r.typed);
        EXPECT_EQ(field->text(), r.shown);
    }
    // The scene change reaches 100 by its up button only, and no further.
    page->se_scenechange->setText("99");
    // The up button is the StepButtons among the children of the field's parent widget.
    auto* up = page->se_scenechange->parentWidget()->findChild<StepButtons*>()->upButton;
    up->click();
    EXPECT_EQ(page->se_scenechange->text(), "100");
    up->click();
    EXPECT_EQ(page->se_scenechange->text(), "100");

    // The name string takes any text up to 50 characters.
    typeAndLeave(page->edit_namestring, " my shot %d " + QString(60, 'x'));
    EXPECT_EQ(page->edit_namestring->text(), (" my shot %d " + QString(60, 'x')).left(50));
}

TEST_F(ExtractControls, ChecksRunInOrderBeforeAnythingStarts) {
    // Every check fails at first; each row mends the condition the
    // previous row was refused for, so the next check shows.
    const QString tmp = tmpFolder();
    // tmpFolder() ends with a separator; dropping the last character gives the folder's own path,
    // which can be renamed or replaced by a file.
    const QString tmpPath = tmp.left(tmp.size() - 1);
    const QString aside = tmpPath + ".aside";
    // An existing tmp folder is moved aside so a plain file can block it, and is put back at the
    // end; if an ASSERT stops the test first, it stays under the ".aside" name.
    const bool hadTmp = QFileInfo(tmpPath).isDir();
    if (hadTmp) {
        ASSERT_TRUE(QDir().rename(tmpPath, aside));
    }
    {
        // A file where the tmp folder would be: it cannot be made.
        QFile block(tmpPath);
        ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    }
    // Each setting here breaks one later check: Express 101 is over the limit of 100, and a name
    // string of only spaces counts as unset.
    page->radio_express->click();
    page->edit_express->setText("101");
    page->ck_tile->setChecked(true);
    page->radio_asstring->click();
    page->edit_namestring->setText("   ");

    const struct {
        const char* mend;
        std::function<void()> act;
        QString text; // "" : the folder picker is asked (and cancelled)
        QString caption;
    } rows[] = {
        {"nothing loaded", [] {}, "Please load video file!", ""},
        {"a file with no video in the decoder",
         [&] {
             // The second load is refused, so the page still shows a video while the decoder holds
             // none, and the second check is the one that fails.
             load(media::h264Aac10s());
             load(media::audioOnlyMpg()); // refused; the label keeps the video
         },
         "The source video file is NOT loaded!", "Error"},
        {"a video loaded", [&] { load(media::h264Aac10s()); },
         "The Express Total Frames can not be more than 100", "Error"},
        {"Express 100", [&] { page->edit_express->setText("100"); },
         "Can not create tmp folder. Please be sure the installation folder is NOT read only!", "Error"},
        {"tmp can be made", [&] { QFile::remove(tmpPath); }, "Please set the image name string", "Error"},
        {"a name string", [&] { page->edit_namestring->setText(" a "); }, "", ""},
    };
    // The rows follow the order in which the page makes its checks. Each click must raise exactly
    // one UI call, the message of the first failing check. The last row passes them all and
    // reaches the folder picker.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mend);
        r.act();
        // Clearing the calls first means calls holds only what this click raised.
        ui.clear();
        page->btn_extract->click(); // the folder picker answers "cancel"
        ASSERT_EQ(ui.calls.size(), 1);
        const UiCall call = ui.calls[0];
        if (r.text.isEmpty()) {
            EXPECT_EQ(call.kind, "folder");
            EXPECT_EQ(call.caption, "Select an output folder for output files");
        } else {
            EXPECT_EQ(call.kind, "message");
            EXPECT_EQ(call.text, r.text);
            EXPECT_EQ(call.caption, r.caption);
            EXPECT_EQ(call.icon, MsgIcon::Error);
        }
        // After every refusal the page is idle and no FFVCL task has been queued.
        EXPECT_TRUE(idle());
        EXPECT_EQ(FFVCL.taskCount(), 0);
    }
    EXPECT_TRUE(framesFolders().isEmpty()); // a cancelled picker makes no frames folder
    // By now the blocking file is already gone, so this remove has nothing left to do. When a tmp
    // folder existed before, the one left by the test is deleted and the original is renamed back.
    QFile::remove(tmpPath);
    if (hadTmp) {
        QDir(tmpPath).removeRecursively();
        EXPECT_TRUE(QDir().rename(aside, tmpPath));
    }
}

} // namespace
