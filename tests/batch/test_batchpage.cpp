// The batch page's controls: names and texts, the format lists, the enabling
// rules, number fields and "Proportion", the list commands through the page,
// drops, and the checks of "Convert" before anything starts.
#include "batchpage_harness.h"

#include "common/extlists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <stdexcept>

using namespace batchtest;

namespace {

// Collects every item text in index order, so a whole format list can be compared with
// splitExtList in one expectation; an empty combo gives an empty list.
QStringList comboItems(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

} // namespace

// Each control is looked up by object name, and its visible text, tooltip or title is compared
// exactly, so a renamed control or a changed caption fails here.
TEST_F(BatchPageTest, ControlsCarryTheirNamesAndTexts) {
    // Texts are compared byte for byte: "Join " keeps its trailing space, and the four size and
    // motion pairs share "Original".
    const struct {
        const char* name;
        const char* text;
    } radios[] = {
        {"tovideo_batch", "To Video"},
        {"tomutevideo_batch", "To Mute Video"},
        {"toaudio_batch", "To Audio"},
        {"convertto_batch", "Convert to"},
        {"join_batch", "Join "},
        {"radio_originalvolume_batch", "Original"},
        {"radio_changevolume_batch", "Change To"},
        {"radio_originaltempo_batch", "Original"},
        {"radio_changetempo_batch", "Change To"},
        {"radio_originalframesize_batch", "Original"},
        {"radio_customframesize_batch", "Custom"},
        {"radio_originalmotion_batch", "Original"},
        {"radio_changemotion_batch", "Change To"},
    };
    // ASSERT stops the test before a missing radio is dereferenced; the name is streamed into the
    // message so a failure says which row failed.
    for (const auto& r : radios) {
        auto* radio = control<QRadioButton>(r.name);
        ASSERT_NE(radio, nullptr);
        EXPECT_EQ(str(radio->text()), r.text) << r.name;
    }
    // The four tool buttons are checked by tooltip rather than by text.
    const struct {
        const char* name;
        const char* hint;
    } buttons[] = {
        {"SpeedButton5", "Add Video File"},
        {"SpeedButton4", "Add Video Files from Folder"},
        {"SpeedButton3", "Remove"},
        {"SpeedButton2", "Clear All"},
    };
    for (const auto& b : buttons) {
        auto* button = control<QToolButton>(b.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(str(button->toolTip()), b.hint);
    }
    EXPECT_EQ(str(control<QGroupBox>("sss")->title()), "Output Options");
    EXPECT_EQ(str(control<QPushButton>("Button11")->text()), "Set Transform Effects");
    EXPECT_EQ(str(control<QPushButton>("Button9")->text()), "Convert");
    EXPECT_EQ(str(control<QCheckBox>("cb_proportion_batch")->text()), "Proportion");
    EXPECT_EQ(str(control<QCheckBox>("cb_pad_batch")->text()), "Add Padding to Fit Customize Frame Size");
    // The number fields only have to exist under these names; their values and ranges are tested
    // further down.
    for (const char* name : {"spin_volume_batch", "spin_tempo_batch", "spin_motion_batch",
                             "EdCustomWidth_batch", "Edcustomheight_batch"})
        EXPECT_NE(control<NumberField>(name), nullptr);
    for (const char* name : {"panel_audio_batch", "panel_video_batch"})
        EXPECT_NE(control<QWidget>(name), nullptr);
    EXPECT_NE(control<QLabel>("label_totalfiles"), nullptr);
    // The timers are not looked up with control<>, but with findChild on the page.
    EXPECT_NE(page->findChild<QTimer*>("timer_batch"), nullptr);
    EXPECT_NE(page->findChild<QTimer*>("timer_ffbatch_end"), nullptr);
    // A single-shot timer fires once for each start, so each Convert that gets past its checks
    // fires it once.
    EXPECT_TRUE(page->timer_batch->isSingleShot());

    // Header titles are read from the model's horizontal header in column order, so both the names
    // and the count of five columns are fixed.
    auto* view = control<QTableView>("ListView1");
    ASSERT_NE(view, nullptr);
    QStringList titles;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        titles.append(view->model()->headerData(c, Qt::Horizontal).toString());
    EXPECT_EQ(titles, (QStringList{"Files", "Frame Size", "File Size", "Time", "Format"}));
}

// Checks the state right after construction, before any click, and that settings() reflects it.
TEST_F(BatchPageTest, StartsAsTheLayoutSays) {
    EXPECT_TRUE(page->tovideo_batch->isChecked());
    EXPECT_TRUE(page->convertto_batch->isChecked());
    // The current format is the first item of the video output list, "*.AVI".
    EXPECT_EQ(comboItems(page->toformats_batch), splitExtList(videoOutputExts));
    EXPECT_EQ(str(page->toformats_batch->currentText()), "*.AVI");
    for (QRadioButton* r : {page->radio_originalvolume_batch, page->radio_originaltempo_batch,
                            page->radio_originalframesize_batch, page->radio_originalmotion_batch})
        EXPECT_TRUE(r->isChecked()) << str(r->objectName());
    // Every value field is disabled while its Original radio is checked, and both check boxes are
    // disabled while still checked.
    for (QWidget* w : std::initializer_list<QWidget*>{page->spin_volume_batch, page->spin_tempo_batch,
                                                      page->spin_motion_batch, page->EdCustomWidth_batch,
                                                      page->Edcustomheight_batch, page->cb_proportion_batch,
                                                      page->cb_pad_batch})
        EXPECT_FALSE(w->isEnabled()) << str(w->objectName());
    EXPECT_TRUE(page->cb_proportion_batch->isChecked());
    EXPECT_TRUE(page->cb_pad_batch->isChecked());
    EXPECT_EQ(str(page->spin_volume_batch->text()), "100");
    EXPECT_EQ(str(page->EdCustomWidth_batch->text()), "2");
    EXPECT_EQ(str(page->label_totalfiles->text()), "");

    // settings() builds a snapshot from the controls. Volume is not enabled because Original
    // volume is checked.
    const BatchSettings s = page->settings();
    EXPECT_EQ(s.outputKind, BatchOutputKind::Video);
    EXPECT_EQ(s.mode, BatchMode::Convert);
    EXPECT_EQ(str(s.targetFormat), "*.AVI");
    EXPECT_FALSE(s.volume.enabled);
    EXPECT_EQ(s.frameSize, BatchFrameSize::Original);
    EXPECT_FALSE(s.transform.hflip);

    // The Transform dialog's boxes are read when the job reads the settings.
    effects.ck_hflip->setChecked(true);
    // Only hflip and transpose2 are set, so vflip must stay false.
    effects.ck_transpose2->setChecked(true);
    // settings() is called again after the boxes change, which shows the effect boxes are read on
    // each call.
    EXPECT_TRUE(page->settings().transform.hflip);
    EXPECT_TRUE(page->settings().transform.transpose2);
    EXPECT_FALSE(page->settings().transform.vflip);
}

// For each output kind: the format list it loads, the reset of the current index, and which of the
// two panels are visible.
TEST_F(BatchPageTest, OutputKindFillsTheFormatsAndShowsThePanels) {
    // Rows run audio, mute video, video. To Video is checked at start, so it comes last, after
    // another kind, which makes its click a real change of kind.
    const struct {
        QRadioButton* radio;
        QString list;
        bool audioPanel;
        bool videoPanel;
    } rows[] = {
        {page->toaudio_batch, audioOutputExts, true, false},
        {page->tomutevideo_batch, videoOutputExts, false, true},
        {page->tovideo_batch, videoOutputExts, true, true},
    };
    for (const auto& row : rows) {
        // Index 3 is set before each click, so a reset to 0 can be seen and is not just a leftover
        // start index.
        page->toformats_batch->setCurrentIndex(3);
        row.radio->click();
        EXPECT_EQ(comboItems(page->toformats_batch), splitExtList(row.list)) << str(row.radio->objectName());
        EXPECT_EQ(page->toformats_batch->currentIndex(), 0);
        EXPECT_EQ(page->panel_audio_batch->isVisible(), row.audioPanel) << str(row.radio->objectName());
        EXPECT_EQ(page->panel_video_batch->isVisible(), row.videoPanel) << str(row.radio->objectName());
    }
    // After switching back to audio the list has 15 items, ending in "*.AU". The reset to index 0
    // makes "*.WAV" the target format.
    page->toaudio_batch->click();
    EXPECT_EQ(page->toformats_batch->count(), 15);
    EXPECT_EQ(str(page->toformats_batch->itemText(14)), "*.AU");
    EXPECT_EQ(page->settings().outputKind, BatchOutputKind::Audio);
    EXPECT_EQ(str(page->settings().targetFormat), "*.WAV");
}

// Enabling rules of the custom size fields and the padding box across Convert and Join, then of
// the three percentage fields.
TEST_F(BatchPageTest, EnablingRulesOfSizeModeAndPercentages) {
    QCheckBox* pad = page->cb_pad_batch;
    // Custom size enables width, height, Proportion and padding together.
    page->radio_customframesize_batch->click();
    for (QWidget* w : std::initializer_list<QWidget*>{page->EdCustomWidth_batch, page->Edcustomheight_batch,
                                                      page->cb_proportion_batch, pad})
        EXPECT_TRUE(w->isEnabled()) << str(w->objectName());

    // Join clears and disables the padding; Convert enables it again without
    // checking it.
    page->join_batch->click();
    EXPECT_FALSE(pad->isEnabled());
    EXPECT_FALSE(pad->isChecked());
    EXPECT_FALSE(page->settings().pad);
    EXPECT_EQ(page->settings().mode, BatchMode::Join);
    page->convertto_batch->click();
    EXPECT_TRUE(pad->isEnabled());
    EXPECT_FALSE(pad->isChecked());

    // In join mode, Custom enables the padding again.
    page->join_batch->click();
    page->radio_originalframesize_batch->click();
    page->radio_customframesize_batch->click();
    EXPECT_TRUE(pad->isEnabled());
    // Convert with Original leaves it disabled.
    page->radio_originalframesize_batch->click();
    // Back in Convert with Original size, all four size controls are disabled again, the padding
    // box too.
    page->convertto_batch->click();
    for (QWidget* w : std::initializer_list<QWidget*>{page->EdCustomWidth_batch, page->Edcustomheight_batch,
                                                      page->cb_proportion_batch, pad})
        EXPECT_FALSE(w->isEnabled()) << str(w->objectName());

    // Each percentage field is enabled only while its Change To radio is checked, and disabled
    // again by Original.
    const struct {
        QRadioButton* change;
        QRadioButton* original;
        NumberField* field;
    } percents[] = {
        {page->radio_changevolume_batch, page->radio_originalvolume_batch, page->spin_volume_batch},
        {page->radio_changetempo_batch, page->radio_originaltempo_batch, page->spin_tempo_batch},
        {page->radio_changemotion_batch, page->radio_originalmotion_batch, page->spin_motion_batch},
    };
    for (const auto& p : percents) {
        p.change->click();
        EXPECT_TRUE(p.field->isEnabled()) << str(p.field->objectName());
        p.original->click();
        EXPECT_FALSE(p.field->isEnabled()) << str(p.field->objectName());
    }
}

// The volume field keeps its range on focus-out: 900 becomes 800, an empty field and 5 become 20,
// and 150 stays. The last row is the value the settings then carry.
TEST_F(BatchPageTest, PercentageFieldsHoldTheirRange) {
    page->radio_changevolume_batch->click();
    NumberField* field = page->spin_volume_batch;
    const struct {
        const char* typed;
        const char* left;
    } rows[] = {{"900", "800"}, {"", "20"}, {"5", "20"}, {"150", "150"}};
    for (const auto& row : rows) {
        // Select all plus Backspace empties the field before typing, so each row starts from an
        // empty text.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, row.typed);
        // A FocusOut event sent straight to the field triggers the range check without moving real
        // focus.
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(field, &leave);
        EXPECT_EQ(str(field->text()), row.left) << row.typed;
    }
    // The last row left 150. Change To was clicked at the start, so volume is enabled.
    EXPECT_EQ(page->settings().volume.value, 150);
    EXPECT_TRUE(page->settings().volume.enabled);
}

// Add, select, Proportion, Delete and Clear All driven through the page, with the scripted dialogs
// standing in for the user.
TEST_F(BatchPageTest, ListCommandsThroughThePage) {
    const QString a = copyOf(media::h264Aac(), "a.mp4");
    // The name carries two extensions; the full path must come back unchanged in paths().
    const QString b = copyOf(media::h264Aac10s(), "b.mkv.mp4");
    // Both files are queued as one multi-select answer before the click consumes it.
    scripted.openAnswers.enqueue({a, b});
    page->SpeedButton5->click();
    // Adding runs asynchronously, so the test polls adding() for up to 60 seconds before reading
    // the list.
    ASSERT_TRUE(media::waitUntil([&] { return !page->list()->adding(); }, 60000));
    // Exactly one UI call, the open dialog: no message was shown during the add.
    ASSERT_EQ(scripted.calls.size(), 1);
    const UiCall open = scripted.calls[0];
    EXPECT_EQ(str(open.kind), "open");
    EXPECT_EQ(str(open.open.filter), str("Video Files|" + videoInputExts));
    EXPECT_TRUE(open.open.multiSelect);
    EXPECT_EQ(str(open.open.fileName), "");
    // b's fixture is the 160 x 120 clip and a's is 320 x 240, as the probe of row 0 shows below.
    EXPECT_EQ(page->list()->paths(), (QStringList{a, b}));
    // The last file's size went to the custom size fields.
    EXPECT_EQ(str(page->EdCustomWidth_batch->text()), "160");
    EXPECT_EQ(str(page->Edcustomheight_batch->text()), "120");
    EXPECT_EQ(str(page->label_totalfiles->text()), "Total Video Files: 2");
    // The current row is the last file added, row 1.
    EXPECT_EQ(page->ListView1->currentIndex().row(), 1);

    // A click on the first row selects and probes it.
    QTableView* view = page->ListView1;
    // Column 1 of row 0 is clicked at its centre in viewport coordinates, as a real click would
    // land.
    const QRect first = view->visualRect(view->model()->index(0, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(page->list()->selectedRow(), 0);
    EXPECT_EQ(str(page->EdCustomWidth_batch->text()), "320");
    EXPECT_EQ(str(page->Edcustomheight_batch->text()), "240");
    EXPECT_EQ(str(page->list()->row(0).cells.frameSize), "320 x 240");

    // "Proportion" couples the custom size to the selected row's video.
    page->radio_customframesize_batch->click();
    // With Proportion on and the row at 320 x 240, width 640 gives height 640 × 240 / 320 = 480.
    page->EdCustomWidth_batch->setText("640");
    EXPECT_EQ(str(page->Edcustomheight_batch->text()), "480");
    // Width 20000 would give height 15000, but the height shows 10000 and Proportion is switched
    // off.
    page->EdCustomWidth_batch->setText("20000");
    EXPECT_EQ(str(page->Edcustomheight_batch->text()), "10000");
    EXPECT_FALSE(page->cb_proportion_batch->isChecked());
    // normalize() applies the field's range without a focus change, and the width drops from 20000
    // to 10000.
    page->EdCustomWidth_batch->normalize();
    EXPECT_EQ(str(page->EdCustomWidth_batch->text()), "10000");

    // The Delete key removes the selected row; the next one takes its place.
    view->setFocus();
    // Row 0 (a) is selected, so Delete removes a, and b moves up to row 0 and stays current.
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(page->list()->paths(), QStringList{b});
    EXPECT_EQ(page->ListView1->currentIndex().row(), 0);
    EXPECT_EQ(str(page->label_totalfiles->text()), "Total Video Files: 1");

    // Clear All empties the list and blanks the total label; the whole sequence produced no
    // message.
    page->SpeedButton2->click();
    EXPECT_EQ(page->list()->count(), 0);
    EXPECT_EQ(str(page->label_totalfiles->text()), "");
    EXPECT_TRUE(scripted.messages().isEmpty());
}

// Adding a folder runs in steps from the event loop. Clear All, Remove and
// Convert pressed meanwhile wait for the last file, so none acts on a
// half-built list, and no row is added twice or lost.
TEST_F(BatchPageTest, CommandsWaitWhileAFolderIsBeingAdded) {
    // 200 copies named clip000 to clip199: arg(i, 3, 10, '0') pads to three digits, so 7 becomes
    // "clip007".
    const QString folder = dir + "/many";
    ASSERT_TRUE(QDir().mkpath(folder));
    constexpr int kFiles = 200;
    for (int i = 0; i < kFiles; ++i)
        ASSERT_TRUE(QFile::copy(media::h264Aac(), folder + QString("/clip%1.mp4").arg(i, 3, 10, QChar('0'))));

    // -1 marks "not seen yet" for each value the handlers record.
    int rowsWhenCleared = -1;
    int rowsWhenConvertAsked = -1;
    bool buttonsOffMidway = false;
    int rowsMidway = -1;
    // The first argument of addingFinished is the number of files added; it is compared with
    // kFiles at the end.
    QSignalSpy finished(page->list(), &BatchList::addingFinished);
    // The handler acts only when the count is exactly 50, once, in the middle of the add.
    QObject::connect(page->list(), &BatchList::rowsInserted, page.get(), [&] {
        if (page->list()->count() != 50)
            return;
        // Midway: the buttons show that they wait; the commands, pressed
        // now, run once the last file is in.
        rowsMidway = page->list()->count();
        buttonsOffMidway = !page->SpeedButton2->isEnabled() && !page->Button9->isEnabled();
        // click() on a disabled button does nothing, so this press is not queued.
        page->SpeedButton2->click(); // disabled: nothing at all
        // The slots are called directly, past the disabled buttons. Convert comes before Clear
        // All, so Convert must see the full list before the clear empties it.
        page->Button9Click();        // Convert: waits
        page->SpeedButton2Click();   // Clear All: waits, after Convert
    });
    // The first folder request is made on an empty list, so count() > 0 skips it. The first folder
    // call seen with rows present is Convert's output picker, and its count is recorded.
    scripted.onCall = [&](const UiCall& call) {
        if (call.kind == "folder" && rowsWhenConvertAsked < 0 && page->list()->count() > 0)
            rowsWhenConvertAsked = page->list()->count();
    };
    // modelAboutToBeReset fires before Clear All empties the model, so the count caught here is
    // the list size at the moment of clearing.
    QObject::connect(page->list(), &BatchList::modelAboutToBeReset, page.get(),
                     [&] { rowsWhenCleared = page->list()->count(); });

    // Answers are consumed in order: the folder to add first, then the empty answer for Convert's
    // picker, so no job starts.
    scripted.folderAnswers.enqueue(folder); // "Add Video Files from Folder"
    scripted.folderAnswers.enqueue("");     // Convert's output folder: cancelled
    page->SpeedButton4->click();
    // adding() is already true right after the click, before any event loop pass has finished the
    // add.
    EXPECT_TRUE(page->list()->adding());
    // 120 seconds for the whole folder, then up to 5 seconds for the waiting Clear All to empty
    // the list.
    ASSERT_TRUE(finished.wait(120000));
    ASSERT_TRUE(
        media::waitUntil([&] { return !page->list()->adding() && page->list()->count() == 0; }, 5000));

    EXPECT_EQ(rowsMidway, 50);
    EXPECT_TRUE(buttonsOffMidway);
    // finished.last()[0] is the count sent with the last addingFinished: all 200 files, none
    // twice.
    EXPECT_EQ(finished.last()[0].toInt(), kFiles) << "every file added once";
    EXPECT_EQ(rowsWhenConvertAsked, kFiles) << "Convert asked for its folder over the whole list";
    EXPECT_EQ(rowsWhenCleared, kFiles);
    EXPECT_EQ(encoder.taskCount(), 0) << "no job started";
    EXPECT_FALSE(page->timer_batch->isActive());
    EXPECT_TRUE(page->SpeedButton2->isEnabled());
    EXPECT_TRUE(page->Button9->isEnabled());
    EXPECT_TRUE(scripted.messages().isEmpty());
}

// Drops a video, a text path and another video on the list's viewport. Only the two videos are
// added, in drop order.
TEST_F(BatchPageTest, DroppedFilesGoToTheList) {
    const QString a = copyOf(media::h264Aac(), "a.mp4");
    // notes.txt is never created; only its path goes into the drop.
    const QString text = dir + "/notes.txt";
    const QString b = copyOf(media::h264Aac(), "b.mp4");
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(text), QUrl::fromLocalFile(b)});
    QWidget* target = page->ListView1->viewport();
    // The drag enter must be accepted, or the view would not take the drop that follows.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The dropped files are added asynchronously, so the test waits until both rows exist.
    ASSERT_TRUE(media::waitUntil([&] { return page->list()->count() == 2; }, 5000));
    EXPECT_EQ(page->list()->paths(), (QStringList{a, b}));
    // The text file yields a single "Please load video file" message and is skipped.
    EXPECT_EQ(scripted.messageTexts(), QStringList{"Please load video file"});
    // The events do not take ownership of the mime data, so the test deletes it after both sends.
    delete mime;
}

// Convert's checks before the timer starts: empty list, the output folder picker, and in Join the
// save dialog, link, overwrite and confirm cases.
TEST_F(BatchPageTest, ConvertChecksBeforeStarting) {
    // An empty list.
    page->Button9->click();
    ASSERT_EQ(scripted.messages().size(), 1);
    EXPECT_EQ(str(scripted.messages()[0].text), "Please add file at first!");
    EXPECT_EQ(str(scripted.messages()[0].caption), "Error");
    EXPECT_EQ(scripted.messages()[0].icon, MsgIcon::Warning);
    // The warning leaves the timer off, so no job runs on an empty list.
    EXPECT_FALSE(page->timer_batch->isActive());

    const QString a = copyOf(media::h264Aac(), "a.mp4");
    add({a});

    // Convert: the folder picker, cancelled, then answered.
    page->Button9->click();
    ASSERT_EQ(scripted.calls.size(), 1);
    EXPECT_EQ(str(scripted.calls[0].kind), "folder");
    EXPECT_EQ(str(scripted.calls[0].caption), "Select an output folder for output files");
    EXPECT_FALSE(page->timer_batch->isActive());
    const QString out = media::tempDir();
    scripted.folderAnswers.enqueue(out);
    page->Button9->click();
    // A chosen folder starts the timer. The test stops it at once so no job runs, then checks the
    // folder reached both the page and settings().
    EXPECT_TRUE(page->timer_batch->isActive());
    page->timer_batch->stop();
    EXPECT_EQ(str(page->outputFolder), str(out));
    EXPECT_EQ(str(page->settings().outputFolder), str(out));
    scripted.clear();
    scripted.folderAnswers.enqueue(out);
    page->Button9->click();
    // The second picker opens at the folder chosen last.
    EXPECT_EQ(str(scripted.calls[0].folderIn), str(out)); // starts at the last folder
    page->timer_batch->stop();

    // Join: the save dialog offers the kind's formats, the preferred first.
    page->join_batch->click();
    const QString link = dir + "/link.mp4";
    // A symbolic link to a: answering the save dialog with it must be refused as the source file
    // itself.
    ASSERT_TRUE(QFile::link(a, link));
    // An existing target so the replace confirmation is asked.
    const QString existing = copyOf(media::h264Aac(), "existing.avi");
    // Per row: output kind, save answer, queued confirm answers, expected filter start and default
    // extension, expected error text, whether the replace question was asked, and whether the
    // timer started.
    const struct {
        QRadioButton* kind;
        QString answer;
        QList<bool> confirms;
        const char* filterStart;
        const char* defaultExt;
        const char* message; // "" for none
        bool confirmAsked;
        bool started;
    } rows[] = {
        {page->tovideo_batch, "", {}, "*.AVI|*.avi|*.MPG|*.mpg|", "avi", "", false, false},
        {page->toaudio_batch, "", {}, "*.WAV|*.wav|*.MP3|*.mp3|", "wav", "", false, false},
        {page->tovideo_batch,
         link,
         {},
         "*.AVI|",
         "avi",
         "The target file name is as same as source file",
         false,
         false},
        {page->tomutevideo_batch, existing, {false}, "*.AVI|", "avi", "", true, false},
        {page->tomutevideo_batch, existing, {true}, "*.AVI|", "avi", "", true, true},
        {page->tovideo_batch, out + "/new.mp4", {}, "*.AVI|", "avi", "", false, true},
    };
    for (const auto& row : rows) {
        scripted.clear();
        // The kind is clicked before answers are queued, so its format list is the one the save
        // dialog offers.
        row.kind->click();
        scripted.saveAnswers.enqueue(row.answer);
        for (bool c : row.confirms)
            scripted.confirmAnswers.enqueue(c);
        page->Button9->click();
        ASSERT_FALSE(scripted.calls.isEmpty());
        const UiCall& save = scripted.calls[0];
        EXPECT_EQ(str(save.kind), "save");
        EXPECT_TRUE(save.save.filter.startsWith(row.filterStart)) << str(save.save.filter);
        EXPECT_EQ(str(save.save.defaultExt), row.defaultExt);
        EXPECT_EQ(str(save.save.fileName), "");
        const QStringList texts = scripted.messageTexts();
        // An absent message maps to "", which matches rows that expect none.
        EXPECT_EQ(texts.isEmpty() ? std::string() : str(texts[0]), row.message) << str(row.answer);
        if (!texts.isEmpty()) {
            EXPECT_EQ(str(scripted.messages()[0].caption), "Error");
            EXPECT_EQ(scripted.messages()[0].icon, MsgIcon::Error);
        }
        bool asked = false;
        // The replace question is found by its exact text among every call of the row, not only at
        // a fixed position.
        for (const UiCall& call : scripted.calls)
            asked |= call.kind == "confirm" &&
                     call.text == existing + " already exists. Do you want to replace it?";
        EXPECT_EQ(asked, row.confirmAsked) << str(row.answer);
        EXPECT_EQ(page->timer_batch->isActive(), row.started) << str(row.answer);
        if (row.started) {
            // A started join carries the answered path as its output file.
            EXPECT_EQ(str(page->settings().joinOutput), str(row.answer));
        }
        // The timer is stopped so the next row starts with nothing running.
        page->timer_batch->stop();
    }
    // The source behind the link is untouched.
    EXPECT_EQ(QFileInfo(a).size(), QFileInfo(media::h264Aac()).size());
}

// Exceptions raised while the job is being queued reach a message box with the application title.
// selectingForJob ends false, and no dialog is left open.
TEST_F(BatchPageTest, AnExceptionWhileQueuingReachesTheErrorHandler) {
    const QString a = copyOf(media::h264Aac10s(), "a.mp4");
    add({a});
    // The encoder is still busy with another run: clearing its tasks throws.
    TInputOptions in;
    // AddTask and SetOutput return a negative value on failure, so ASSERT_GE 0 confirms the task
    // was set up.
    ASSERT_GE(encoder.AddTask(a, in), 0);
    TOutputOptions out;
    // setpts=20*PTS stretches the timestamps twentyfold, so the task is still running when the
    // page's timer slot is called.
    out.options = " -y -vf setpts=20*PTS";
    ASSERT_GE(encoder.SetOutput(0, media::tempDir() + "/slow.mp4", out), 0);
    encoder.StartTask(3);
    ASSERT_TRUE(encoder.isWorking());

    // The timer slot is called directly instead of waiting for the timer.
    page->timer_batchTimer();
    EXPECT_FALSE(selectingForJob);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(scripted.messages().size(), 1);
    EXPECT_EQ(str(scripted.messages()[0].text), "Cannot ClearTasks while working.");
    EXPECT_EQ(str(scripted.messages()[0].caption), kApplicationTitle);
    EXPECT_EQ(scripted.messages()[0].icon, MsgIcon::Error);
    // The slow run is stopped so the second half starts with an idle encoder.
    encoder.stopTasks(true);

    // An exception in the middle of selecting the rows: the flag is cleared
    // all the same, the message shown, and nothing starts.
    const QString b = copyOf(media::h264Aac(), "b.mp4");
    add({b});
    // b is deleted after being listed, so selecting its row for the job reports "File load error".
    ASSERT_TRUE(QFile::remove(b));
    scripted.clear();
    bool thrown = false;
    bool flagWhenThrown = false;
    // Throws only on the first load error, and records selectingForJob at that moment to show it
    // was set during selection.
    scripted.onCall = [&](const UiCall& call) {
        if (!thrown && call.text.startsWith("File load error: ")) {
            thrown = true;
            flagWhenThrown = selectingForJob;
            throw std::runtime_error("the list went away");
        }
    };
    page->timer_batchTimer();
    scripted.onCall = nullptr;
    EXPECT_TRUE(flagWhenThrown);
    EXPECT_FALSE(selectingForJob);
    // The load error comes first, then the exception's text as its own message.
    EXPECT_EQ(scripted.messageTexts(), (QStringList{"File load error: " + b, "the list went away"}));
    EXPECT_EQ(str(scripted.messages()[1].caption), kApplicationTitle);
    EXPECT_FALSE(encoder.isWorking());
    EXPECT_FALSE(dialog.isVisible());
}
