// "Show Command" on the batch page: one line per listed file, in list
// order, each the command the batch then runs (a fake ffmpeg records them).
#include "batchpage_harness.h"
#include "common/shellquote.h"
#include "support/argvffmpeg.h"

#include <QComboBox>
#include <QPushButton>

using namespace batchtest;

namespace {

TEST_F(BatchPageTest, ShowCommandListsTheCommandsTheBatchRuns) {
    const QStringList sources = {copyOf(media::h264Aac(), "a.mp4"), copyOf(media::mpeg2Mpg(), "b.mpg"),
                                 copyOf(media::h264Aac(), "c.mov")};
    add(sources);
    page->toformats_batch->setCurrentText("*.MKV");
    const QString fake = media::tempDir();
    argvfake::install(fake);
    ASSERT_TRUE(encoder.loadLibraries(fake));
    const QString program = shellQuote(fake + "/ffmpeg");

    // No folder chosen yet: a placeholder, and no folder dialog.
    QString note;
    const QStringList placeholder = page->commandPreview(&note);
    ASSERT_EQ(placeholder.size(), 3);
    EXPECT_TRUE(note.contains("placeholder")) << note.toStdString();
    EXPECT_TRUE(placeholder[0].endsWith(" '/<output folder>/a.mkv'")) << placeholder[0].toStdString();
    for (const UiCall& c : scripted.calls)
        EXPECT_NE(c.kind, "folder");

    const QString out = media::tempDir();
    page->outputFolder = out;
    const QStringList preview = page->commandPreview(&note);
    ASSERT_EQ(preview.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(preview[i].startsWith(program + " ")) << preview[i].toStdString();
        EXPECT_TRUE(preview[i].endsWith(" " + out + "/" + QStringList{"a", "b", "c"}[i] + ".mkv"))
            << preview[i].toStdString();
    }
    EXPECT_TRUE(argvfake::runs(fake).isEmpty()) << "the preview runs nothing";

    scripted.folderAnswers.enqueue(out);
    convert();
    QStringList shown = preview;
    shown.sort();
    EXPECT_EQ(shown, argvfake::ranCommandLines(fake));
    // The end message names the folder of the three outputs.
    ASSERT_FALSE(scripted.messages().isEmpty());
    EXPECT_EQ(scripted.messages().last().text, "Process is finished!");
    EXPECT_EQ(scripted.messages().last().informativeText, out);
}

} // namespace
