// "Show Command" on the Cut page: the line shown is the command the cut
// then runs, argument for argument (a fake ffmpeg records what it is given).
#include "common/shellquote.h"
#include "cutpage_harness.h"
#include "support/argvffmpeg.h"

#include <QRegularExpression>

using namespace cuttest;

namespace {

TEST_F(CutPageTest, ShowCommandIsTheCommandTheCutRuns) {
    const QString source = h264ShortGop();
    load(source);
    page->split_begin_cut->setValue(25);
    page->split_end_cut->setValue(100);
    const QString fake = media::tempDir();
    argvfake::install(fake);
    ASSERT_TRUE(encoder.loadLibraries(fake));
    scripted.clear();

    QString note;
    const QStringList preview = page->commandPreview(&note);
    ASSERT_EQ(preview.size(), 1);
    EXPECT_TRUE(scripted.calls.isEmpty()) << "no save dialog, no message";
    EXPECT_TRUE(note.contains("placeholder")) << note.toStdString();
    EXPECT_TRUE(preview[0].startsWith(shellQuote(fake + "/ffmpeg") + " ")) << preview[0].toStdString();
    // The name the save dialog would ask for is a placeholder in the
    // source's folder.
    static const QRegularExpression placeholderWord(QStringLiteral("'([^']*)/<output>\\.([a-z0-9]+)'"));
    const QRegularExpressionMatch m = placeholderWord.match(preview[0]);
    ASSERT_TRUE(m.hasMatch()) << preview[0].toStdString();
    EXPECT_EQ(m.captured(1), QFileInfo(source).absolutePath());
    EXPECT_TRUE(argvfake::runs(fake).isEmpty()) << "the preview runs nothing";

    const QString output = dir + "/clip_cut." + m.captured(2);
    cutTo(output);
    const QList<QStringList> runs = argvfake::runs(fake);
    ASSERT_EQ(runs.size(), 1);
    QString shown = preview[0];
    shown.replace(m.captured(0), shellQuote(output));
    EXPECT_EQ(shown, shellCommandLine(fake + "/ffmpeg", argvfake::withFinalNames(runs[0])));
    // The end message names the output.
    ASSERT_FALSE(scripted.messages().isEmpty());
    EXPECT_EQ(scripted.messages().last().informativeText, output);
}

TEST_F(CutPageTest, ShowCommandWithoutAVideoShowsTheCutsOwnCheck) {
    QString note;
    EXPECT_TRUE(page->commandPreview(&note).isEmpty());
    EXPECT_EQ(scripted.messageTexts(), QStringList{"Please load video file!"});
}

} // namespace
