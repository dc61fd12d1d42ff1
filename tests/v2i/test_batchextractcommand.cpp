// "Show Command" on the batch video-to-images page: the commands of every
// listed video in run order, equal to what "Extract Images" then runs (a
// fake ffmpeg records them); composed grids and a video the run would stop
// at are named in the note.
#include "batchextract_harness.h"
#include "common/shellquote.h"
#include "support/argvffmpeg.h"

#include <QCheckBox>
#include <QRadioButton>

using namespace v2ibatch;

namespace {

TEST_F(BatchExtractPageTest, ShowCommandIsWhatTheBatchRuns) {
    const QStringList videos = {copyTo(clip("bc_first", 2, 10), "first.avi"),
                                copyTo(clip("bc_second", 3, 5), "second.avi")};
    add(videos);
    page->radio_express2->click();
    page->edit_express2->setText("3");
    const QString fake = media::tempDir();
    argvfake::install(fake);
    ASSERT_TRUE(encoder.loadLibraries(fake));
    scripted.clear();

    // No folder chosen yet: a placeholder, and no folder dialog.
    QString note;
    const QStringList placeholder = page->commandPreview(&note);
    ASSERT_EQ(placeholder.size(), 6);
    EXPECT_TRUE(scripted.calls.isEmpty()) << "no folder dialog, no message";
    EXPECT_TRUE(note.contains("placeholder")) << str(note);
    // Three pictures of each video, in list order.
    for (int i = 0; i < 6; ++i) {
        const QString video = i < 3 ? "first.avi" : "second.avi";
        EXPECT_TRUE(placeholder[i].contains(" " + shellQuote(dir + "/" + video) + " "))
            << str(placeholder[i]);
        EXPECT_TRUE(placeholder[i].contains(shellQuote("/<output folder>/" + video + "/").chopped(1)))
            << str(placeholder[i]);
    }
    EXPECT_TRUE(argvfake::runs(fake).isEmpty()) << "the preview runs nothing";

    const QString out = media::tempDir();
    shared.batchOutputFolder = out;
    const QStringList preview = page->commandPreview(&note);
    ASSERT_EQ(preview.size(), 6);
    EXPECT_FALSE(note.contains("placeholder")) << str(note);
    EXPECT_TRUE(argvfake::runs(fake).isEmpty()) << "the preview runs nothing";
    EXPECT_TRUE(QDir(out).isEmpty()) << "the preview makes no folder";

    extract(out);
    EXPECT_TRUE(shown("Process is finished!"));
    QStringList shown = preview;
    shown.sort();
    EXPECT_EQ(shown, argvfake::ranCommandLines(fake));
}

TEST_F(BatchExtractPageTest, ShowCommandNamesWhatIsDecidedLater) {
    const QString missing = copyTo(clip("bc_first", 2, 10), "gone.avi");
    add({copyTo(clip("bc_second", 3, 5), "kept.avi"), missing});
    ASSERT_TRUE(QFile::remove(missing));
    // Grids of pictures taken every second are composed by the program.
    page->radio_everyseconds2->click();
    page->ck_tile2->setChecked(true);
    page->chk_padzero2->setChecked(true);
    shared.batchOutputFolder = media::tempDir();
    scripted.clear();

    QString note;
    const QStringList preview = page->commandPreview(&note);
    ASSERT_FALSE(preview.isEmpty());
    EXPECT_TRUE(scripted.calls.isEmpty()) << "no message box";
    for (const QString& line : preview)
        EXPECT_TRUE(line.contains("kept.avi") && line.contains("<frames of video 1>")) << str(line);
    const QStringList said = {"The run would stop at video 2: Can not find out the source video file:" +
                                  missing,
                              "grid pictures are then composed", "padded with zeros"};
    for (const QString& words : said)
        EXPECT_TRUE(note.contains(words)) << str(note);
}

} // namespace
