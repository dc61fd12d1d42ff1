// "Show Command" on the pairs page: one command per pair in run order, each
// the command that pair's step then runs (a fake ffmpeg records them).
#include "common/shellquote.h"
#include "pairspage_harness.h"
#include "support/argvffmpeg.h"

#include <QRadioButton>

using namespace pairstest;

namespace {

// The three pictures are a PNG, a GIF and a larger BMP, so the GIF working copy and a different
// size both show up in the commands.
TEST_F(PairsPageTest, ShowCommandListsEveryPairAsItRuns) {
    const QStringList images = {copyOf(picture("pc_red.png", "red"), "one.png"),
                                copyOf(picture("pc_lime.gif", "lime"), "two.gif"),
                                copyOf(picture("pc_blue.bmp", "blue", 80, 60), "three.bmp")};
    addImages(images);
    page->radio_audioduration->click();
    QString note;

    // "Audio Duration" without audio rows: the start check's own message.
    EXPECT_TRUE(page->commandPreview(&note).isEmpty());
    // With audio duration chosen and no audio rows, the preview reports the start check's message
    // and returns no commands.
    EXPECT_EQ(scripted.messageTexts(), QStringList{pairsNoAudioForDuration});
    addAudios({copyOf(tone("pc_1.wav", "1"), "a.wav"), copyOf(tone("pc_2.wav", "2"), "b.wav"),
               copyOf(tone("pc_3.wav", "3"), "c.wav")});
    // The refused start check switched the page back to custom duration, so audio duration is
    // chosen again.
    page->radio_audioduration->click();
    const QString fake = media::tempDir();
    // From here on the encoder loads the fake ffmpeg, which records each command line instead of
    // encoding.
    argvfake::install(fake);
    ASSERT_TRUE(encoder.loadLibraries(fake));
    const QString gifCopy = tmpFolder() + "two.gif.jpg";
    // The GIF copy is removed first, so the later check that the preview removes it again means
    // something.
    QFile::remove(gifCopy);
    scripted.clear();

    // No folder chosen yet: a placeholder, and no folder dialog.
    const QStringList placeholder = page->commandPreview(&note);
    // With no output folder in the shared values, the preview uses a placeholder folder instead of
    // asking for one.
    ASSERT_EQ(placeholder.size(), 3);
    EXPECT_TRUE(scripted.calls.isEmpty()) << "no folder dialog, no message";
    EXPECT_TRUE(note.contains("placeholder")) << str(note);
    EXPECT_TRUE(note.contains("GIF")) << str(note);
    const QStringList names = {"one.png", "two.gif", "three.bmp"};
    // The -t lengths come from probing the 1, 2 and 3 second tones paired with each image.
    const QStringList lengths = {"00:00:01.000", "00:00:02.000", "00:00:03.000"};
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(placeholder[k].endsWith(" " + shellQuote("/<output folder>/" + names[k] + ".avi")))
            << str(placeholder[k]);
        EXPECT_TRUE(placeholder[k].contains(" -t " + lengths[k] + " ")) << str(placeholder[k]);
    }
    // The GIF is read through its working copy, which the preview removes again.
    EXPECT_TRUE(placeholder[1].contains(" " + shellQuote(gifCopy) + " ")) << str(placeholder[1]);
    EXPECT_FALSE(QFileInfo::exists(gifCopy));
    EXPECT_TRUE(argvfake::runs(fake).isEmpty()) << "the preview runs nothing";

    const QString out = media::tempDir();
    // Once the shared output folder is set, the preview names real output paths and the note drops
    // the placeholder remark.
    shared.batchOutputFolder = out;
    const QStringList preview = page->commandPreview(&note);
    ASSERT_EQ(preview.size(), 3);
    EXPECT_FALSE(note.contains("placeholder")) << str(note);
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(preview[k].endsWith(" " + shellQuote(out + "/" + names[k] + ".avi"))) << str(preview[k]);
    EXPECT_TRUE(argvfake::runs(fake).isEmpty()) << "the preview runs nothing";

    create(out);
    EXPECT_TRUE(scripted.messageTexts().contains("Process is finished!"));
    // Both lists are compared sorted, so the check depends only on which commands ran, not on
    // their order.
    QStringList shown = preview;
    shown.sort();
    EXPECT_EQ(shown, argvfake::ranCommandLines(fake));
}

// The second image is removed after it was added, so the preview stops where the run would.
TEST_F(PairsPageTest, ShowCommandSaysWhereTheRunWouldStop) {
    const QString missing = copyOf(picture("pc_red.png", "red"), "gone.png");
    addImages({copyOf(picture("pc_lime.png", "lime"), "kept.png"), missing});
    ASSERT_TRUE(QFile::remove(missing));
    shared.batchOutputFolder = media::tempDir();
    QString note;
    const QStringList preview = page->commandPreview(&note);
    // Only the first pair's command is listed. The reason for stopping goes into the note instead
    // of a message box.
    ASSERT_EQ(preview.size(), 1);
    EXPECT_TRUE(preview[0].contains("kept.png")) << str(preview[0]);
    EXPECT_TRUE(
        note.contains("The run would stop at pair 2: Can not find out the source image file:" + missing))
        << str(note);
    EXPECT_TRUE(scripted.calls.isEmpty()) << "no message box";
}

} // namespace
