// The merge page's controls without running a merge: loading a video with
// and without sound, the start point, the audio file choice, the checks of
// "Merge" and the refusal of an output that is one of the inputs.
#include "mergepage_harness.h"

#include "common/ui/numberfield.h"
#include "media/ui/previewimage.h"
#include "media/ui/rangeslider.h"
#include "media/ui/stepbuttons.h"
#include "workspaces/merge/ui/startpoint.h"

#include <QToolButton>

namespace {

using mergetest::MergePageTest;

// The radio buttons are looked up once and used after each of the three loads, so the page must
// keep the same widgets across loads.
TEST_F(MergePageTest, ASoundlessVideoLeavesOnlyRemove) {
    loadVideo(mergetest::video440());
    auto* remove = control<QRadioButton>("radio_remove_mux");
    auto* mix = control<QRadioButton>("radio_mix_mux");
    EXPECT_TRUE(remove->isChecked()) << "the initial choice";
    ASSERT_TRUE(mix->isEnabled());
    // Mix is chosen first so that the later check can show the silent load switching the choice
    // back to Remove. If Remove were still checked, that check would pass for nothing.
    mix->setChecked(true);

    loadVideo(media::silentVideo());
    EXPECT_EQ(control<QLabel>("label_fromvideo_mux")->text(), media::silentVideo());
    EXPECT_TRUE(remove->isChecked());
    EXPECT_FALSE(mix->isEnabled());

    // A video with sound makes mixing possible again, the choice stays.
    loadVideo(mergetest::video440());
    EXPECT_TRUE(mix->isEnabled());
    EXPECT_TRUE(remove->isChecked());
    // The forced switch reaches the settings record too, not just the widget.
    EXPECT_EQ(page->settings().sound, MergeSound::Remove);
}

TEST_F(MergePageTest, LoadSetsDurationFramesSizeAndResetsTheStartPoint) {
    loadVideo(mergetest::video440());
    auto* slider = control<RangeSlider>("split_begin_mux");
    // The slider is moved off 0 first, so the later check proves that a new load resets it.
    slider->setValue(30);
    loadVideo(media::h264Aac()); // 2 s, 320 x 240
    // 2'000'000 is 2 s in microseconds, with 50 ms of slack. 50 frames in 2 s gives 25 frames a
    // second, and the slider's maximum equals that frame count.
    EXPECT_NEAR(page->mergeDuration, 2'000'000, 50'000);
    EXPECT_EQ(page->mergeFrameCount, 50);
    EXPECT_EQ(slider->maximum(), 50);
    EXPECT_EQ(slider->value(), 0);
    // The old picture is gone; the slider's move back to 0 shows the new video.
    ASSERT_TRUE(media::waitUntil([&] { return !page->mergePreview().isNull(); }, 10000));
    EXPECT_EQ(page->mergePreview().size(), QSize(320, 240));
    EXPECT_EQ(page->Edcustomwidth_mux->text(), "320");
    EXPECT_EQ(page->Edcustomheight_mux->text(), "240");

    // A refused file shows why and keeps the loaded video.
    const QString text = dir + "/notes.mp4";
    // A text file under an .mp4 name must be refused by its content, since its extension alone
    // would pass.
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no video here");
    f.close();
    loadVideo(text);
    // Exactly one message is shown, and the label still names the earlier video, so the refusal
    // changes nothing else.
    ASSERT_EQ(scripted.messages().size(), 1);
    EXPECT_TRUE(scripted.messages().first().text.startsWith("File load error: "));
    EXPECT_EQ(control<QLabel>("label_fromvideo_mux")->text(), media::h264Aac());
}

// 4 s in 100 frames is 40 ms a frame. Frame 50 gives 2.000 s and frame 51 gives 2.040 s, as the
// labels show.
TEST_F(MergePageTest, StartPointLabelsStepsAndPreview) {
    loadVideo(mergetest::video440()); // 4 s, 100 frames
    auto* slider = control<RangeSlider>("split_begin_mux");
    auto* time = control<QLabel>("label_begintime_mux");
    auto* frame = control<QLabel>("label_beginframe_mux");
    EXPECT_EQ(time->text(), "Start Point 00:00:00.000");
    EXPECT_EQ(frame->text(), "Frame 0");

    slider->setValue(50);
    EXPECT_EQ(time->text(), "Start Point 00:00:02.000");
    EXPECT_EQ(frame->text(), "Frame 50");
    ASSERT_TRUE(media::waitUntil([&] { return !page->mergePreview().isNull(); }, 10000));
    // The preview keeps the frame size of this video, 160 x 120, the same size the crop frame
    // written for it has below.
    EXPECT_EQ(page->mergePreview().size(), QSize(160, 120));

    auto* steps = control<StepButtons>("SpinButton5");
    steps->upButton->click();
    EXPECT_EQ(slider->value(), 51);
    EXPECT_EQ(time->text(), "Start Point 00:00:02.040");
    steps->downButton->click();
    // Two steps down from 51 give 49.
    steps->downButton->click();
    EXPECT_EQ(frame->text(), "Frame 49");
    slider->setValue(0);
    // The step buttons stop at 0 and at the slider's maximum of 100.
    steps->downButton->click();
    EXPECT_EQ(slider->value(), 0) << "no step below the first frame";
    slider->setValue(100);
    steps->upButton->click();
    EXPECT_EQ(slider->value(), 100) << "no step past the last frame";

    // The settings record takes the slider's position and range.
    const MergeSettings s = page->settings();
    // A start on the last frame is carried into the record unchanged, equal to startMaximum.
    EXPECT_EQ(s.startPoint, 100);
    EXPECT_EQ(s.startMaximum, 100);
    EXPECT_EQ(s.videoFile, mergetest::video440());
}

TEST_F(MergePageTest, AudioFileIsTakenAsChosen) {
    const QString missing = dir + "/not-there.ogg";
    // The path is taken without checking that it exists: there is no message, and the label and
    // settings hold it. The missing file is only caught when "Merge" is pressed, as in the "no
    // audio file" case.
    chooseAudio(missing);
    EXPECT_EQ(control<QLabel>("label_fromaudio_mux")->text(), missing);
    ASSERT_FALSE(scripted.calls.isEmpty());
    // The first recorded call is the open dialog, and its filter starts with the Audio Files
    // entry.
    EXPECT_TRUE(scripted.calls.first().open.filter.startsWith("Audio Files|"));
    EXPECT_TRUE(scripted.messages().isEmpty());
    EXPECT_EQ(page->settings().audioFile, missing);
}

// Each case fails exactly one check, and the cases follow the order in which "Merge" checks them.
// The crop case uses an Error icon and the others a Warning, yet all share the "Error" caption.
TEST_F(MergePageTest, MergeChecksInOrder) {
    struct Case {
        const char* name;
        bool video;
        QString audio;
        bool crop;
        QString text;
        MsgIcon icon;
    };
    const QString missing = dir + "/gone.mp3";
    const QList<Case> cases = {
        {"no video", false, mergetest::tone1000Wav(), false, "Please load a video file!", MsgIcon::Warning},
        {"no audio file", true, missing, false, "Please load an audio file!", MsgIcon::Warning},
        {"crop without an area", true, mergetest::tone1000Wav(), true, "Please set cropping area!",
         MsgIcon::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh page for each case keeps an earlier case's video or crop choice from carrying
        // over, and the dialogs must be attached again.
        page = std::make_unique<MergePage>(PageContext{{&mux1, &mux2}, &runner, &shared});
        page->attachDialogs(&effects, &setcrop, &processing, &extract);
        scripted.clear();
        if (c.video)
            loadVideo(mergetest::video440());
        chooseAudio(c.audio);
        if (c.crop)
            control<QRadioButton>("radio_crop_mux")->setChecked(true);
        // The queued save answer acts as a tripwire. A save dialog after a failed check would use
        // it up and leave the queue empty.
        scripted.saveAnswers.enqueue(dir + "/never.mp4");
        control<QPushButton>("Button14")->click();
        ASSERT_EQ(scripted.messages().size(), 1);
        EXPECT_EQ(scripted.messages().first().text, c.text);
        EXPECT_EQ(scripted.messages().first().caption, "Error");
        EXPECT_EQ(scripted.messages().first().icon, c.icon);
        EXPECT_EQ(scripted.saveAnswers.size(), 1) << "no save dialog after a failed check";
        EXPECT_FALSE(page->mergeBusy());
        scripted.saveAnswers.clear();
    }
}

// The two save requests differ in start point yet must match: an empty suggested name, mp4 as the
// extension and an MP4 filter. So the start point does not shape the dialog.
TEST_F(MergePageTest, SaveDialogFollowsTheVideoAndTheStartPoint) {
    loadVideo(mergetest::video440());
    chooseAudio(mergetest::tone1000Wav());
    control<QPushButton>("Button14")->click(); // the save dialog is cancelled
    control<RangeSlider>("split_begin_mux")->setValue(10);
    control<QPushButton>("Button14")->click();
    QList<SaveFileRequest> saves;
    // Only calls of kind "save" are kept, since the recorded calls also hold other dialogs.
    for (const UiCall& c : scripted.calls)
        if (c.kind == "save")
            saves << c.save;
    ASSERT_EQ(saves.size(), 2);
    for (const SaveFileRequest& r : saves) {
        EXPECT_TRUE(r.filter.startsWith("*.MP4|*.mp4|")) << r.filter.toStdString();
        EXPECT_EQ(r.defaultExt, "mp4");
        EXPECT_EQ(r.fileName, "");
    }
    EXPECT_FALSE(page->mergeBusy()) << "a cancelled save dialog starts nothing";
}

TEST_F(MergePageTest, CropAndTransformDialogs) {
    // The crop button is enabled with no video loaded. Pressing it then shows an error instead of
    // the dialog.
    control<QRadioButton>("radio_crop_mux")->setChecked(true);
    auto* crop = control<QPushButton>("bt_setcrop_mux");
    ASSERT_TRUE(crop->isEnabled());
    crop->click();
    ASSERT_EQ(scripted.messages().size(), 1);
    EXPECT_EQ(scripted.messages().first().text, "The source video file is NOT loaded!");
    EXPECT_EQ(scripted.messages().first().caption, "Error");

    loadVideo(mergetest::video440());
    const QString frame = workingFolder() + "test_mux.bmp";
    QFile::remove(frame);
    // closeModalDuring returns the modal dialog it closed. This shows that the crop button writes
    // test_mux.bmp in the video's size and then opens setcrop.
    EXPECT_EQ(media::closeModalDuring([&] { crop->click(); }), &setcrop);
    EXPECT_EQ(QImage(frame).size(), QSize(160, 120));
    EXPECT_EQ(media::closeModalDuring([&] { control<QPushButton>("Button17")->click(); }), &effects);
    // Still one message, so neither dialog added one.
    EXPECT_EQ(scripted.messages().size(), 1);
}

TEST_F(MergePageTest, OutputThatIsTheAudioThroughALinkIsRefused) {
    const QString audio = dir + "/song.wav";
    ASSERT_TRUE(QFile::copy(mergetest::tone1000Wav(), audio));
    // This hash shows at the end that neither mode wrote through the link into the audio.
    const QByteArray before = mergetest::fileHash(audio);
    const QString link = dir + "/out.mp4";
    // The output is a symbolic link to the audio, so only a comparison of the resolved paths can
    // find the clash.
    ASSERT_TRUE(QFile::link(audio, link));

    loadVideo(mergetest::video440());
    chooseAudio(audio);
    for (bool mix : {false, true}) {
        SCOPED_TRACE(mix ? "mix" : "remove");
        setMix(mix);
        scripted.clear();
        // A queued Yes means an overwrite question, if one were asked, would let the merge go on.
        // So the refusal must come from the same-file check.
        scripted.confirmAnswers.enqueue(true); // were it asked, the answer would be Yes
        scripted.saveAnswers.enqueue(link);
        control<QPushButton>("Button14")->click();
        ASSERT_EQ(scripted.messages().size(), 1);
        EXPECT_EQ(scripted.messages().first().text,
                  "The target file name is as same as source file: " + link);
        EXPECT_EQ(scripted.messages().first().caption, "Error");
        EXPECT_EQ(scripted.messages().first().icon, MsgIcon::Error);
        EXPECT_FALSE(page->mergeBusy());
        // The condition never holds, so this always waits the full 50. That gives any wrongly
        // started task time to reach mux1 or mux2 before they are counted.
        media::waitUntil([] { return false; }, 50);
        EXPECT_EQ(mux1.taskCount() + mux2.taskCount(), 0);
        scripted.confirmAnswers.clear();
    }
    EXPECT_EQ(mergetest::fileHash(audio), before);
}

} // namespace
