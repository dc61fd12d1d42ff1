// "Show Command" on the slideshow page: the one command over the working
// folder's copies, named before any copy exists, equal to what "Create
// Video" then runs (a fake ffmpeg records it).
#include "common/shellquote.h"
#include "slideshowpage_harness.h"
#include "support/argvffmpeg.h"

#include <QCheckBox>
#include <QLineEdit>

using i2vtest::picture;
using i2vtest::SlideshowPageTest;
using i2vtest::str;

namespace {

TEST_F(SlideshowPageTest, ShowCommandIsWhatCreateVideoRuns) {
    const QStringList slides = {copyOf(picture("sc_red.png", "red", 320, 240), "red.png"),
                                copyOf(picture("sc_lime.bmp", "lime", 160, 120), "lime.bmp"),
                                copyOf(picture("sc_blue.jpg", "blue", 200, 150), "blue.jpg")};
    const QString fake = media::tempDir();
    argvfake::install(fake);
    ASSERT_TRUE(encoder.loadLibraries(fake));
    QString note;

    // One picture: the start check's own message, and no command.
    add({slides[0]});
    EXPECT_TRUE(page->commandPreview(&note).isEmpty());
    EXPECT_TRUE(shown("Please add at least two image files!"));
    add(slides.mid(1));
    page->chk_mixaudio->setChecked(true);
    page->edit_mixaudio->setText(copyOf(media::audioOnlyMp3(), "sound.mp3"));
    QDir(tmpFolder()).removeRecursively();

    // No output chosen yet: a placeholder, no save dialog, no copy written.
    const QStringList placeholder = page->commandPreview(&note);
    ASSERT_EQ(placeholder.size(), 1);
    EXPECT_TRUE(scripted.calls.isEmpty()) << "no save dialog, no message";
    EXPECT_TRUE(note.contains("placeholder")) << str(note);
    EXPECT_TRUE(note.contains("copied as numbered JPEG pictures")) << str(note);
    const QString placeholderName = shellQuote("/<output folder>/<output>.avi");
    EXPECT_TRUE(placeholder[0].endsWith(" " + placeholderName)) << str(placeholder[0]);
    EXPECT_TRUE(placeholder[0].contains(" " + shellQuote(tmpFolder() + "from%d.jpg") + " "))
        << str(placeholder[0]);
    // "The First Image": the first picture's size.
    EXPECT_TRUE(placeholder[0].contains("scale=320:240")) << str(placeholder[0]);
    EXPECT_TRUE(tmpEntries().isEmpty()) << str(tmpEntries().join(", "));
    EXPECT_TRUE(argvfake::runs(fake).isEmpty()) << "the preview runs nothing";

    const QString output = dir + "/show.avi";
    make(output);
    const QList<QStringList> runs = argvfake::runs(fake);
    ASSERT_EQ(runs.size(), 1);
    const QString ran = shellCommandLine(fake + "/ffmpeg", argvfake::withFinalNames(runs[0]));
    QString shown = placeholder[0];
    shown.replace(placeholderName, shellQuote(output));
    EXPECT_EQ(shown, ran);
    EXPECT_TRUE(this->shown("Process is finished!"));

    // The next preview names the folder of the last output.
    const QStringList again = page->commandPreview(&note);
    ASSERT_EQ(again.size(), 1);
    QString expected = ran;
    expected.replace(shellQuote(output), shellQuote(dir + "/<output>.avi"));
    EXPECT_EQ(again[0], expected);
    EXPECT_EQ(argvfake::runs(fake).size(), 1) << "the preview runs nothing";
}

} // namespace
