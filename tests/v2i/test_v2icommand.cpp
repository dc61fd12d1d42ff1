// "Show Command" on the video-to-images page: the lines shown are the
// commands the extraction then runs (a fake ffmpeg records them).
#include "support/argvffmpeg.h"
#include "v2ipage_harness.h"

using namespace v2itest;

namespace {

TEST_F(V2iPageTest, ShowCommandIsWhatTheExtractionRuns) {
    load(media::h264Aac());
    const QString fake = media::tempDir();
    argvfake::install(fake);
    ASSERT_TRUE(FFVCL.loadLibraries(fake));
    ui.clear();

    QString note;
    EXPECT_FALSE(page->commandPreview(&note).isEmpty());
    EXPECT_TRUE(note.contains("placeholder")) << note.toStdString();
    EXPECT_TRUE(ui.calls.isEmpty()) << "no folder picker, no message";

    const QString out = media::tempDir();
    page->extractOutputFolder = out;
    const QStringList preview = page->commandPreview(&note);
    ASSERT_FALSE(preview.isEmpty());
    EXPECT_FALSE(note.contains("placeholder")) << note.toStdString();
    EXPECT_TRUE(argvfake::runs(fake).isEmpty()) << "the preview runs nothing";

    extractTo(out);
    QStringList shown = preview;
    shown.sort();
    EXPECT_EQ(shown, argvfake::ranCommandLines(fake));
    EXPECT_TRUE(endMessageShown());
}

} // namespace
