// "Create Video" before anything is copied: its checks in order with their
// texts, the save dialog, the replace question and the working folder that
// cannot be made. None of these starts a run.
#include "slideshowpage_harness.h"

#include "common/extlists.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

using i2vtest::picture;
using i2vtest::SlideshowPageTest;
using i2vtest::str;

namespace {

// Expected when fewer than two images are listed; each row compares the whole text, so it must
// match exactly.
const char* kTwoImages = "Please add at least two image files!";
// Expected when the images-per-second value is above the frames-per-second value; the
// EqualRatesPass row shows that equal values pass.
const char* kRates = "<Image Per Sec.> value should less than <Frame Per Sec.> value";
// Expected when audio mixing is checked and the path is empty or names no existing file.
const char* kNoAudio = "The audio file is not existed!";

} // namespace

// The fixture adds one helper that every test here ends with, because no check, cancelled dialog
// or refused replace may leave a run half started.
class SlideshowStartTest : public SlideshowPageTest {
protected:
    // Nothing of a run was started: no timer, no dialog, no job state.
    void expectNothingStarted() {
        // Neither the copy timer nor the encode timer is running, so the run was not scheduled in
        // any form.
        EXPECT_FALSE(page->timer_copyimage->isActive());
        EXPECT_FALSE(page->timer_i2v->isActive());
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(state.activeJob, "");
        EXPECT_EQ(encoder.taskCount(), 0);
    }
};

// The rows show the order of the checks. AllWrongShowsTheFirst fails all three but shows only the
// image message. RateAboveFrameRateAndNoAudio shows the rate check comes before the audio check.
// DecimalsCompareAsNumbers passes because 9.5 < 10, although "9.5" sorts after "10" as text.
TEST_F(SlideshowStartTest, ChecksComeInOrderEachStoppingTheStart) {
    const QString red = picture("p_red.png", "red", 64, 48);
    const QString song = media::audioOnlyMp3();
    struct Row {
        const char* name;
        int images;
        const char* ips;
        const char* fps;
        bool addAudio;
        QString audio;
        // A row with a message expects exactly that one error box; a null message means the row
        // must reach the save dialog instead.
        const char* message; // nullptr: every check passes and the save dialog opens
    };
    const Row rows[] = {
        {"NoImage", 0, "0.5", "25", false, {}, kTwoImages},
        {"OneImage", 1, "0.5", "25", false, {}, kTwoImages},
        {"AllWrongShowsTheFirst", 1, "30", "25", true, {}, kTwoImages},
        {"RateAboveFrameRate", 2, "30", "25", false, {}, kRates},
        {"RateAboveFrameRateAndNoAudio", 2, "30", "25", true, {}, kRates},
        {"DecimalsCompareAsNumbers", 2, "9.5", "10", true, "", kNoAudio},
        {"AudioOnWithoutPath", 2, "25", "25", true, {}, kNoAudio},
        {"AudioOnWithMissingFile", 2, "1", "25", true, "/no/such/song.mp3", kNoAudio},
        {"AudioOffIgnoresThePath", 2, "1", "25", false, "/no/such/song.mp3", nullptr},
        {"EqualRatesPass", 2, "25", "25", true, song, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Clearing first keeps images from the previous row from adding to this row's count.
        page->btn_clear->click();
        QStringList images;
        for (int i = 0; i < r.images; ++i)
            images << red;
        // Rows with zero images add nothing and leave the list empty.
        if (!images.isEmpty())
            add(images);
        page->edit_ips->setText(QString::fromLatin1(r.ips));
        page->edit_fps->setText(QString::fromLatin1(r.fps));
        page->chk_mixaudio->setChecked(r.addAudio);
        page->edit_mixaudio->setText(r.audio);
        // Cleared only after setup, so the calls counted below come from the make click alone.
        scripted.clear();
        page->btn_make->click(); // the save dialog is cancelled
        if (r.message) {
            // Exactly one call: a failed check shows its box and does not go on to the save
            // dialog.
            ASSERT_EQ(scripted.calls.size(), 1) << str(scripted.messageTexts().join('|'));
            EXPECT_EQ(scripted.calls[0].kind, "message");
            EXPECT_EQ(scripted.calls[0].text, QString::fromLatin1(r.message));
            EXPECT_EQ(scripted.calls[0].caption, "");
            EXPECT_EQ(scripted.calls[0].icon, MsgIcon::Error);
        } else {
            // Every check passed. The only call is the save request, and with no answer given it
            // starts nothing.
            ASSERT_EQ(scripted.calls.size(), 1);
            EXPECT_EQ(scripted.calls[0].kind, "save");
        }
        expectNothingStarted();
    }
}

// The first click checks what the save dialog is asked to show. The second click answers with a
// file that already exists.
TEST_F(SlideshowStartTest, SaveDialogOffersAviFirstAndAsksBeforeReplacing) {
    const QString red = picture("p_red.png", "red", 64, 48);
    add({red, red});
    page->btn_make->click();
    ASSERT_EQ(scripted.calls.size(), 1);
    const SaveFileRequest& save = scripted.calls[0].save;
    EXPECT_EQ(save.title, "");
    EXPECT_EQ(save.fileName, "");
    EXPECT_EQ(save.defaultExt, "avi");
    EXPECT_EQ(save.filterIndex, 0);
    // The filter lists each extension twice, upper case then lower case, each entry followed by
    // '|'.
    EXPECT_TRUE(save.filter.startsWith("*.AVI|*.avi|*.MPG|*.mpg|")) << str(save.filter);
    EXPECT_TRUE(save.filter.endsWith("*.MTS|*.mts|")) << str(save.filter);
    // Every video output extension is offered once.
    EXPECT_EQ(save.filter.count('|'), 2 * splitExtList(videoOutputExts).size());
    expectNothingStarted();

    // An existing output: the question names it; No stops.
    const QString existing = dir + "/show.avi";
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    scripted.clear();
    // The save dialog now returns a path that already exists, which brings up the replace
    // question.
    scripted.saveAnswers.enqueue(existing);
    page->btn_make->click();
    // The calls are the save request followed by the question.
    ASSERT_EQ(scripted.calls.size(), 2);
    EXPECT_EQ(scripted.calls[1].kind, "confirm");
    EXPECT_EQ(scripted.calls[1].text, existing + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(scripted.calls[1].caption, "");
    EXPECT_EQ(scripted.calls[1].icon, MsgIcon::Question);
    expectNothingStarted();
    // The three bytes written above are still there, so the old output was neither truncated nor
    // replaced.
    EXPECT_EQ(QFileInfo(existing).size(), 3);
}

TEST_F(SlideshowStartTest, AWorkingFolderThatCannotBeMadeIsReported) {
    const QString red = picture("p_red.png", "red", 64, 48);
    add({red, red});
    // A file where the folder belongs.
    const QString tmp = tmpFolder();
    // The working folder path ends in a separator, so chopped(1) gives the folder's own name. A
    // plain file is created under that name so the folder cannot be made.
    ASSERT_FALSE(tmp.isEmpty());
    // The folder is removed first so the file can take its place.
    QDir(tmp).removeRecursively();
    QFile blocker(tmp.chopped(1));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    page->btn_make->click();
    // The blocker is removed before any ASSERT, so a failing assertion cannot leave it in the way
    // of later tests.
    QFile::remove(tmp.chopped(1));
    ASSERT_EQ(scripted.calls.size(), 1);
    EXPECT_EQ(scripted.calls[0].text,
              "Can not create tmp folder. Please be sure the installation folder is NOT read only!");
    // Unlike the check messages, this error carries the caption "Error".
    EXPECT_EQ(scripted.calls[0].caption, "Error");
    EXPECT_EQ(scripted.calls[0].icon, MsgIcon::Error);
    expectNothingStarted();
}
