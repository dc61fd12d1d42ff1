// The Cut page's controls: start-up state, enabling rules, number fields and
// "Proportion", loading a video, the checks before a cut, and opening the
// Transform and crop dialogs.
#include "cutpage_harness.h"

#include "common/folders.h"

#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTest>

using cuttest::CutPageTest;

namespace {

// Closes the next modal dialog once it is shown; records whether one came.
void closeNextModal(bool* seen, QString* name) {
    // The timer has no parent, so it lives until its slot calls deleteLater. It polls every 5 ms
    // because the click that opens a modal dialog does not return while the dialog is open, but
    // this timer keeps firing inside the dialog's event loop.
    auto* poll = new QTimer;
    poll->setInterval(5);
    // The timer is its own context object, so the connection ends with it. The lambda holds copies
    // of the pointers, so the caller's bool and QString must outlive the dialog.
    QObject::connect(poll, &QTimer::timeout, poll, [=] {
        QWidget* w = QApplication::activeModalWidget();
        // Ticks before any modal widget appears do nothing, and polling goes on.
        if (!w)
            return;
        *seen = true;
        *name = w->objectName();
        // Accepting ends the modal run, so the click that opened the dialog returns to the test.
        static_cast<QDialog*>(w)->accept();
        // Stopping before deleteLater keeps a later tick from firing, so one call handles one
        // dialog and the next dialog needs another call.
        poll->stop();
        poll->deleteLater();
    });
    poll->start();
}

// Clearing first and then sending real key presses makes each character go through the field's key
// handling, which setText would skip, so filtering and width/height coupling run as they do for a
// user.
void typeInto(NumberField* field, const QString& text) {
    field->clear();
    QTest::keyClicks(field, text);
}

} // namespace

// Checks the page as built, before any file is loaded or any control is touched.
TEST_F(CutPageTest, StartsWithTheLayoutDefaults) {
    struct Texts {
        const char* name;
        const char* text;
    };
    // Streaming the name after each check names the control whose text differs.
    for (const Texts& t :
         {Texts{"Button5", "Load Video File ..."}, Texts{"Button7", "Cut"},
          Texts{"Button8", "Set Transform Effects"}, Texts{"bt_setcrop_cut", "Set Cropping Area"}})
        EXPECT_EQ(control<QPushButton>(t.name)->text(), t.text) << t.name;
    for (const Texts& t :
         {Texts{"tovideo_cut", "To Video"}, Texts{"tomutevideo_cut", "To Mute Video"},
          Texts{"toaudio_cut", "To Audio"}, Texts{"radio_originalframesize_cut", "Original"},
          Texts{"radio_customframesize_cut", "Custom"}, Texts{"radio_crop_cut", "Crop Frame"},
          Texts{"radio_originalmotion_cut", "Original"}, Texts{"radio_changemotion_cut", "Change To"}})
        EXPECT_EQ(control<QRadioButton>(t.name)->text(), t.text) << t.name;
    EXPECT_EQ(control<QCheckBox>("cb_proportion_cut")->text(), "Proportion");
    EXPECT_EQ(control<QCheckBox>("cb_pad_cut")->text(), "Add Padding to Fit Customize Frame Size");

    // One radio of each choice group starts checked: video output, original frame size, and
    // original volume, tempo and motion.
    for (const char* on : {"tovideo_cut", "radio_originalframesize_cut", "radio_originalvolume_cut",
                           "radio_originaltempo_cut", "radio_originalmotion_cut"})
        EXPECT_TRUE(control<QRadioButton>(on)->isChecked()) << on;
    EXPECT_TRUE(page->cb_proportion_cut->isChecked());
    EXPECT_TRUE(page->cb_pad_cut->isChecked());
    // The percentage fields start at 100 and are disabled while their "original" radio is checked.
    for (const char* name : {"spin_volume_cut", "spin_tempo_cut", "spin_motion_cut"}) {
        EXPECT_EQ(control<NumberField>(name)->text(), "100") << name;
        EXPECT_FALSE(control<NumberField>(name)->isEnabled()) << name;
    }
    // With the original frame size chosen, the custom size fields, both checkboxes and the crop
    // button start disabled.
    for (const char* off :
         {"EdCustomWidth_cut", "Edcustomheight_cut", "cb_proportion_cut", "cb_pad_cut", "bt_setcrop_cut"})
        EXPECT_FALSE(control<QWidget>(off)->isEnabled()) << off;
    EXPECT_EQ(page->label_fromvideo_cut->text(), "");
    EXPECT_EQ(control<QLabel>("label_begintime_cut")->text(), "Start 00:00:00.000");
    // The end slider reads 100 until a loaded video sets it to its frame count.
    EXPECT_EQ(page->split_end_cut->value(), 100);

    // Both timers fire once, 2 ms after they start, and stay idle until a cut is asked for.
    for (QTimer* t : {page->timer_cut, page->timer_ffcut_end}) {
        EXPECT_TRUE(t->isSingleShot());
        EXPECT_EQ(t->interval(), 2);
        EXPECT_FALSE(t->isActive());
    }
    // findChild by object name returns the same timers that the members point to.
    EXPECT_EQ(page->findChild<QTimer*>("timer_cut"), page->timer_cut);
    EXPECT_EQ(page->findChild<QTimer*>("timer_ffcut_end"), page->timer_ffcut_end);
    // Each of these boxes must be listed among the page's drag areas.
    for (const char* box : {"GroupBox4", "GroupBox5", "split_group", "panel_audio", "panel_video"})
        EXPECT_TRUE(page->dragAreas().contains(control<QWidget>(box))) << box;
}

TEST_F(CutPageTest, ChoicesEnableAndShowTheirControls) {
    struct FrameRow {
        const char* radio;
        bool fields, crop;
    };
    // The rows run in order, so the last one leaves the original frame size chosen. Custom size
    // enables the four size controls, crop enables just the crop button, and original disables all
    // of them.
    for (const FrameRow& r :
         {FrameRow{"radio_customframesize_cut", true, false}, FrameRow{"radio_crop_cut", false, true},
          FrameRow{"radio_originalframesize_cut", false, false}}) {
        control<QRadioButton>(r.radio)->click();
        for (QWidget* w : std::initializer_list<QWidget*>{page->EdCustomWidth_cut, page->Edcustomheight_cut,
                                                          page->cb_proportion_cut, page->cb_pad_cut})
            EXPECT_EQ(w->isEnabled(), r.fields) << r.radio << " " << w->objectName().toStdString();
        EXPECT_EQ(page->bt_setcrop_cut->isEnabled(), r.crop) << r.radio;
    }

    struct PercentRow {
        const char *change, *original, *field;
    };
    // Each row clicks "change" and expects its field enabled, then clicks "original" and expects
    // it disabled again.
    for (const PercentRow& r :
         {PercentRow{"radio_changevolume_cut", "radio_originalvolume_cut", "spin_volume_cut"},
          PercentRow{"radio_changetempo_cut", "radio_originaltempo_cut", "spin_tempo_cut"},
          PercentRow{"radio_changemotion_cut", "radio_originalmotion_cut", "spin_motion_cut"}}) {
        control<QRadioButton>(r.change)->click();
        EXPECT_TRUE(control<NumberField>(r.field)->isEnabled()) << r.change;
        // Each change/original pair switches only within itself, which the lines below rely on.
        EXPECT_TRUE(control<QRadioButton>(r.change)->isChecked()) << "radio pairs are independent";
        control<QRadioButton>(r.original)->click();
        EXPECT_FALSE(control<NumberField>(r.field)->isEnabled()) << r.original;
    }
    // The pairs and the frame-size choice do not switch each other.
    control<QRadioButton>("radio_changevolume_cut")->click();
    // After this click the volume change and the video output are still checked, so the frame-size
    // radios are a group apart from both.
    control<QRadioButton>("radio_customframesize_cut")->click();
    EXPECT_TRUE(page->radio_changevolume_cut->isChecked());
    EXPECT_TRUE(page->tovideo_cut->isChecked());

    struct KindRow {
        const char* radio;
        bool audioPanel, videoPanel;
    };
    // Mute video shows just the video panel, audio just the audio panel, and video shows both. The
    // last row leaves the page on video with both panels shown.
    for (const KindRow& r : {KindRow{"tomutevideo_cut", false, true}, KindRow{"toaudio_cut", true, false},
                             KindRow{"tovideo_cut", true, true}}) {
        control<QRadioButton>(r.radio)->click();
        EXPECT_EQ(page->panel_audio->isVisible(), r.audioPanel) << r.radio;
        EXPECT_EQ(page->panel_video->isVisible(), r.videoPanel) << r.radio;
    }
    // Hiding a panel keeps its settings.
    EXPECT_TRUE(page->radio_changevolume_cut->isChecked());
    // Custom frame size is still checked from the click above, after its panel was hidden and
    // shown again.
    EXPECT_TRUE(page->radio_customframesize_cut->isChecked());
}

TEST_F(CutPageTest, NumberFieldsFilterKeysAndNormaliseWhenLeft) {
    // These clicks enable the volume and size fields. Proportion is switched off so a typed width
    // does not rewrite the height in the rows below.
    control<QRadioButton>("radio_changevolume_cut")->click();
    control<QRadioButton>("radio_customframesize_cut")->click();
    page->cb_proportion_cut->setChecked(false);
    struct Row {
        const char* field;
        const char* typed;
        const char* shown; // after the keys
        const char* left;  // after leaving
    };
    // Keys are filtered as typed, so "1a5 0" shows "150". Limits apply on leaving: volume clamps
    // 900 to 800 and 5 or empty to 20, width clamps 20000 to 10000, and height raises 1 to 2.
    const Row rows[] = {
        {"spin_volume_cut", "1a5 0", "150", "150"},
        {"spin_volume_cut", "900", "900", "800"},
        {"spin_volume_cut", "5", "5", "20"},
        {"spin_volume_cut", "", "", "20"},
        {"EdCustomWidth_cut", "20000", "20000", "10000"},
        {"Edcustomheight_cut", "1", "1", "2"},
    };
    for (const Row& r : rows) {
        auto* f = control<NumberField>(r.field);
        typeInto(f, r.typed);
        EXPECT_EQ(f->text(), r.shown) << r.field << " typed " << r.typed;
        // Called directly to apply the clamping that each row lists as the result of leaving the
        // field.
        f->normalize();
        EXPECT_EQ(f->text(), r.left) << r.field << " typed " << r.typed;
    }
    // The settings read what the fields hold once left.
    typeInto(page->spin_volume_cut, "900");
    EXPECT_EQ(page->settings().volume.value, 800);
    EXPECT_TRUE(page->settings().volume.enabled);
}

TEST_F(CutPageTest, ProportionCouplesWidthAndHeight) {
    // Loading fills the size fields with the video's own 320 x 240, and that ratio drives the
    // coupling below.
    load(media::h264Aac()); // 320 x 240
    EXPECT_EQ(page->EdCustomWidth_cut->text(), "320");
    EXPECT_EQ(page->Edcustomheight_cut->text(), "240");
    control<QRadioButton>("radio_customframesize_cut")->click();

    // 640 x 240 / 320 = 480 for the height.
    typeInto(page->EdCustomWidth_cut, "640");
    EXPECT_EQ(page->Edcustomheight_cut->text(), "480");
    // The coupling also runs from height to width: 300 x 320 / 240 = 400.
    typeInto(page->Edcustomheight_cut, "300");
    EXPECT_EQ(page->EdCustomWidth_cut->text(), "400");
    // 6 x 240 / 320 = 4.5 rounds to the even 4, on the way to 640.
    page->EdCustomWidth_cut->clear();
    // A single key, so the coupled height is seen for a one-character width.
    QTest::keyClicks(page->EdCustomWidth_cut, "6");
    EXPECT_EQ(page->Edcustomheight_cut->text(), "4");
    // An empty field couples nothing.
    page->EdCustomWidth_cut->clear();
    EXPECT_EQ(page->Edcustomheight_cut->text(), "4");

    // Beyond the 10000 limit the height stops there and "Proportion" goes off.
    typeInto(page->EdCustomWidth_cut, "20000");
    // 20000 x 240 / 320 = 15000 is over the limit, so the height is capped at 10000. The ratio can
    // no longer hold, which turns Proportion off.
    EXPECT_EQ(page->Edcustomheight_cut->text(), "10000");
    EXPECT_FALSE(page->cb_proportion_cut->isChecked());
    // Leaving the width clamps it to 10000 as well, so the fields stand at 10000 x 10000, not 4:3.
    page->EdCustomWidth_cut->normalize();
    EXPECT_EQ(page->EdCustomWidth_cut->text(), "10000");

    // Without "Proportion" the fields are independent.
    typeInto(page->EdCustomWidth_cut, "100");
    // With Proportion off, the height stays 10000.
    EXPECT_EQ(page->Edcustomheight_cut->text(), "10000");
    // Checking it again fits the height to the width.
    page->cb_proportion_cut->click();
    // Checking Proportion again derives the height from the width with the loaded ratio: 100 x 240
    // / 320 = 75.
    EXPECT_TRUE(page->cb_proportion_cut->isChecked());
    EXPECT_EQ(page->Edcustomheight_cut->text(), "75");
}

TEST_F(CutPageTest, LoadingAVideoResetsThePage) {
    // A clean load shows no message and records the open dialog as its first scripted call.
    load(media::h264Aac10s()); // 10 s, 25 fps, 160 x 120
    EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messageTexts().join('|').toStdString();
    const UiCall open = scripted.calls.first();
    EXPECT_EQ(open.kind, "open");
    EXPECT_TRUE(open.open.filter.startsWith("Video Files|*.AVI;*.MPG;"));
    EXPECT_EQ(page->label_fromvideo_cut->text(), media::h264Aac10s());
    // 10 s is held as 10000000 (microseconds). 10 s at 25 fps gives 250 frames, which becomes both
    // sliders' maximum and the end position.
    EXPECT_EQ(page->cutDuration, 10000000);
    EXPECT_EQ(page->cutFrameCount, 250);
    EXPECT_EQ(page->split_begin_cut->maximum(), 250);
    EXPECT_EQ(page->split_end_cut->maximum(), 250);
    EXPECT_EQ(page->split_end_cut->value(), 250);
    // The end label shows the full length as hours, minutes, seconds and milliseconds.
    EXPECT_EQ(page->label_endtime_cut->text(), "End 00:00:10.000");
    // The custom size fields take the new video's frame size.
    EXPECT_EQ(page->EdCustomWidth_cut->text(), "160");
    EXPECT_EQ(page->Edcustomheight_cut->text(), "120");

    // A video without sound cannot be cut to sound: the choice moves to video.
    page->toaudio_cut->click();
    // Audio output was chosen on a video with sound, then a silent video is loaded.
    load(media::silentVideo());
    EXPECT_FALSE(page->toaudio_cut->isEnabled());
    EXPECT_TRUE(page->tovideo_cut->isChecked());
    EXPECT_TRUE(page->panel_video->isVisible());
    // Sound again enables it without changing the choice.
    page->tomutevideo_cut->click();
    // Mute video was chosen just before, to show that a file with sound enables "To Audio" again
    // but leaves this choice in place.
    load(media::h264Aac());
    EXPECT_TRUE(page->toaudio_cut->isEnabled());
    EXPECT_TRUE(page->tomutevideo_cut->isChecked());
}

TEST_F(CutPageTest, DroppedFilesLoadOneAfterTheOther) {
    // Two videos with a text file between them, so the last file decides the end state.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(media::h264Aac()), QUrl::fromLocalFile(dir + "/notes.txt"),
                  QUrl::fromLocalFile(media::h264Aac10s())});
    // As the window system delivers it: the drag's entry, accepted, then the drop.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The page must accept the drag's entry, since a window system delivers no drop to a widget
    // that refused it.
    QApplication::sendEvent(page.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page.get(), &drop);
    // The files load once the drop has returned to the system.
    EXPECT_TRUE(scripted.calls.isEmpty());
    // 250 frames is what the 10 s clip, the third file, gives. This waits up to 10 s for all three
    // files to be handled.
    ASSERT_TRUE(media::waitUntil([&] { return page->cutFrameCount == 250; }, 10000));
    // The text file gives the one message; the two videos load without any, and the third replaces
    // the first.
    EXPECT_EQ(scripted.messageTexts(), QStringList{"Please load video file"});
    EXPECT_EQ(page->label_fromvideo_cut->text(), media::h264Aac10s());
    EXPECT_EQ(page->cutFrameCount, 250);
}

TEST_F(CutPageTest, RefusedFilesKeepThePageAndSayWhy) {
    const QString good = media::h264Aac();
    // A text file with a video extension, refused with a load error rather than by its name.
    const QString textAvi = dir + "/notes.avi";
    {
        QFile f(textAvi);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is not a video\n");
    }
    struct Row {
        QString path;
        QString message; // the text, or its start
        // Whether the decoder still has a video stream after the refusal.
        bool decoderHoldsVideo;
    };
    const Row rows[] = {
        {dir + "/notes.txt", "Please load video file", true},
        {media::audioOnlyMpg(), "***No video stream ", false},
        {textAvi, "File load error: ", false},
    };
    // Each row starts from a good load and clears the record, so the one message counted is the
    // refused file's.
    for (const Row& r : rows) {
        load(good);
        scripted.clear();
        load(r.path);
        const QList<UiCall> msgs = scripted.messages();
        ASSERT_EQ(msgs.size(), 1) << r.path.toStdString();
        EXPECT_TRUE(msgs[0].text.startsWith(r.message)) << msgs[0].text.toStdString();
        EXPECT_EQ(msgs[0].caption, "");
        EXPECT_EQ(msgs[0].icon, MsgIcon::Error);
        // The label keeps the good file whichever way the new one is refused.
        EXPECT_EQ(page->label_fromvideo_cut->text(), good) << r.path.toStdString();
        // The .txt file is turned away before the decoder opens it, so the good video stays. The
        // other two are opened and leave the decoder without a video stream.
        EXPECT_EQ(encoder.decoder().videoStreamCount() > 0, r.decoderHoldsVideo) << r.path.toStdString();
    }
    // Messages are cleared per row, so this reads the last row's load error and checks that a
    // reason follows the prefix.
    EXPECT_GT(scripted.messages().first().text.size(), QString("File load error: ").size())
        << "the reason follows the prefix";
}

TEST_F(CutPageTest, ChecksBeforeTheSaveDialog) {
    // setup runs before the Cut click; text and caption describe the one message expected.
    struct Row {
        const char* name;
        std::function<void()> setup;
        QString text;
        QString caption;
    };
    // media::fixture builds the clip with ffmpeg from these arguments; an empty path means it
    // could not be made.
    const QString rawH264 =
        media::fixture("raw_h264_160x120.h264", {"-f", "lavfi", "-i", "testsrc=d=1:s=160x120:r=25", "-c:v",
                                                 "libx264", "-preset", "ultrafast"});
    ASSERT_FALSE(rawH264.isEmpty());
    const QString textAvi = dir + "/broken.avi";
    {
        QFile f(textAvi);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no video here\n");
    }
    // The rows share one page and run in order, so NothingLoaded must come first, before any load.
    const Row rows[] = {
        {"NothingLoaded", [] {}, "Please load video file!", ""},
        {"DecoderLostTheVideo",
         [&] {
             // After the broken file the label still names the good video, but the decoder holds
             // no video, and the Cut check reports that.
             load(media::h264Aac());
             load(textAvi);
         },
         "The source video file is NOT loaded!", "Error"},
        {"CropWithoutArea",
         [&] {
             load(media::h264Aac());
             page->radio_crop_cut->click();
         },
         "Please set cropping area!", "Error"},
        // A raw stream tells no length: no range can be computed from it.
        {"LengthUnknown", [&] { load(rawH264); },
         "The length of raw_h264_160x120.h264 is unknown, so a range cannot be cut from it.", "Error"},
    };
    for (const Row& r : rows) {
        r.setup();
        scripted.clear();
        control<QPushButton>("Button7")->click();
        // A single call that is a message means the check stopped the cut before the save dialog.
        ASSERT_EQ(scripted.calls.size(), 1) << r.name;
        EXPECT_EQ(scripted.calls[0].kind, "message") << r.name << ": no save dialog";
        EXPECT_EQ(scripted.calls[0].text, r.text) << r.name;
        EXPECT_EQ(scripted.calls[0].caption, r.caption) << r.name;
        EXPECT_EQ(scripted.calls[0].icon, MsgIcon::Error) << r.name;
        // The start timer stays idle, so no job begins.
        EXPECT_FALSE(page->timer_cut->isActive()) << r.name;
        // Resets the frame-size choice so the crop row does not carry into the next.
        page->radio_originalframesize_cut->click();
    }
}

TEST_F(CutPageTest, SaveDialogOffersTheSourceFormatOrWav) {
    load(media::h264Aac());
    page->split_begin_cut->setValue(10);
    scripted.clear();
    // The save dialog is cancelled here, so this click records one request and starts nothing.
    control<QPushButton>("Button7")->click(); // cancelled: nothing more
    page->toaudio_cut->click();
    control<QPushButton>("Button7")->click();
    // The two calls are the two save requests, video first, with no message between them.
    ASSERT_EQ(scripted.calls.size(), 2);
    const SaveFileRequest video = scripted.calls[0].save;
    // Video output offers MP4 first and preselects it: index 0, extension mp4, empty name.
    EXPECT_TRUE(video.filter.startsWith("*.MP4|*.mp4|*.AVI|*.avi|")) << video.filter.toStdString();
    EXPECT_EQ(video.defaultExt, "mp4");
    EXPECT_EQ(video.filterIndex, 0);
    EXPECT_EQ(video.fileName, "");
    const SaveFileRequest audio = scripted.calls[1].save;
    // Audio output offers WAV first, with wav as the extension.
    EXPECT_TRUE(audio.filter.startsWith("*.WAV|*.wav|*.MP3|*.mp3|")) << audio.filter.toStdString();
    EXPECT_EQ(audio.defaultExt, "wav");
    // Neither cancelled cut starts the timer or queues a task.
    EXPECT_FALSE(page->timer_cut->isActive());
    EXPECT_EQ(encoder.taskCount(), 0);
}

TEST_F(CutPageTest, OutputNameChecksProtectTheSource) {
    // A copy of the source that the test may lose without harm.
    const QString source = dir + "/source.mp4";
    ASSERT_TRUE(QFile::copy(media::h264Aac(), source));
    const QByteArray before = cuttest::fileHash(source);
    const QString link = dir + "/link.mp4";
    // A symbolic link to the copy, one of the spellings of the same file tried below.
    ASSERT_TRUE(QFile::link(source, link));
    load(source);

    // The path itself, the link, a detour through "sub/.." and a doubled slash all name the
    // source, and each must be refused.
    for (const QString& same : {source, link, dir + "/./sub/../source.mp4", dir + "//source.mp4"}) {
        // sub must exist for "sub/.." to resolve to the folder that holds source.mp4.
        QDir().mkpath(dir + "/sub");
        scripted.clear();
        cutTo(same);
        ASSERT_EQ(scripted.messages().size(), 1) << same.toStdString();
        EXPECT_EQ(scripted.messages()[0].text, "The target file name is as same as source file");
        EXPECT_EQ(scripted.messages()[0].caption, "Error");
        EXPECT_EQ(scripted.messages()[0].icon, MsgIcon::Error);
        // No task is queued for any spelling.
        EXPECT_EQ(encoder.taskCount(), 0) << same.toStdString();
    }
    // After the four refusals the source bytes are unchanged and the link is still a link.
    EXPECT_EQ(cuttest::fileHash(source), before);
    EXPECT_TRUE(QFileInfo(link).isSymLink());

    // Another existing file is only replaced after a Yes.
    const QString existing = dir + "/existing.mp4";
    ASSERT_TRUE(QFile::copy(media::h264Aac10s(), existing));
    const QByteArray existingHash = cuttest::fileHash(existing);
    scripted.clear();
    // The next replace question is answered No.
    scripted.confirmAnswers.enqueue(false);
    cutTo(existing);
    // The save request comes first, then the replace question.
    ASSERT_EQ(scripted.calls.size(), 2);
    EXPECT_EQ(scripted.calls[1].kind, "confirm");
    EXPECT_EQ(scripted.calls[1].text, existing + " already exists. Do you want to replace it?");
    EXPECT_EQ(encoder.taskCount(), 0);
    // After the No nothing is queued and the existing file keeps its content.
    EXPECT_EQ(cuttest::fileHash(existing), existingHash);
}

TEST_F(CutPageTest, TransformAndCropDialogsOpenFromThePage) {
    // The closer is armed before each click, because the click does not return while the dialog is
    // open.
    bool seen = false;
    QString name;
    closeNextModal(&seen, &name);
    // The transform button is enabled directly before the click.
    page->Button8->setEnabled(true);
    page->Button8->click();
    EXPECT_TRUE(seen);
    EXPECT_EQ(name, "Teffects_cut");

    // No video: the crop dialog stays closed.
    page->radio_crop_cut->click();
    // Crop is chosen so the crop button is enabled. No video is loaded yet, so no closer is armed
    // and no dialog is expected.
    scripted.clear();
    page->bt_setcrop_cut->click();
    EXPECT_EQ(scripted.messageTexts(), QStringList{"The source video file is NOT loaded!"});
    EXPECT_EQ(scripted.messages()[0].caption, "Error");

    // The whole range shows the middle of the video; a part shows the frame
    // the preview decoded last. Both are saved as test_cut.bmp.
    load(cuttest::h264ShortGop());
    const QString bmp = workingFolder() + "test_cut.bmp";
    // Removing the bitmap first makes the read below see the file this click writes.
    QFile::remove(bmp);
    seen = false;
    closeNextModal(&seen, &name);
    page->bt_setcrop_cut->click();
    EXPECT_TRUE(seen);
    EXPECT_EQ(name, "Tsetcrop_cut");
    const QImage middle(bmp);
    // The saved frame has the video's 160 x 120 size.
    EXPECT_EQ(middle.size(), QSize(160, 120));

    // Moving the begin makes the range a part of the clip and lets the preview decode a frame.
    page->split_begin_cut->setValue(25);
    // Waits up to 5 s for the preview, then lets pending events run before the click.
    ASSERT_TRUE(media::waitUntil([&] { return !page->cutPreview().isNull(); }, 5000));
    QApplication::processEvents();
    seen = false;
    closeNextModal(&seen, &name);
    page->bt_setcrop_cut->click();
    EXPECT_TRUE(seen);
    const QImage part(bmp);
    // Compared in one pixel format: the saved bitmap matches the preview frame and differs from
    // the middle one.
    EXPECT_EQ(part.convertToFormat(QImage::Format_RGB32),
              page->cutPreview().convertToFormat(QImage::Format_RGB32));
    EXPECT_NE(part.convertToFormat(QImage::Format_RGB32), middle.convertToFormat(QImage::Format_RGB32));

    // A clip whose only key frame is the first: no key frame follows the
    // middle, and the dialog still gets a picture.
    load(media::h264Aac10s());
    // Removed again, so a picture of the right size proves this click wrote it.
    QFile::remove(bmp);
    scripted.clear();
    seen = false;
    closeNextModal(&seen, &name);
    page->bt_setcrop_cut->click();
    EXPECT_TRUE(seen);
    // No message appears even though no key frame follows the middle.
    EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messageTexts().join('|').toStdString();
    EXPECT_EQ(QImage(bmp).size(), QSize(160, 120));
}
