// "Show Command" on the merge page: in remove mode the one command, in mix
// mode the first stage, each equal to what the merge then runs (a fake
// ffmpeg records it); the mix's last stage is named as decided later.
#include "common/shellquote.h"
#include "mergepage_harness.h"
#include "support/argvffmpeg.h"

#include <QDir>
#include <QRegularExpression>

using namespace mergetest;

namespace {

TEST_F(MergePageTest, ShowCommandIsWhatTheMergeRuns) {
    loadVideo(video440());
    chooseAudio(tone1000Wav());
    for (bool mix : {false, true}) {
        SCOPED_TRACE(mix ? "mix" : "remove");
        setMix(mix);
        const QString fake = media::tempDir();
        argvfake::install(fake);
        ASSERT_TRUE(mux1.loadLibraries(fake));
        scripted.clear();

        QString note;
        const QStringList preview = page->commandPreview(&note);
        ASSERT_EQ(preview.size(), 1);
        EXPECT_TRUE(scripted.calls.isEmpty()) << "no save dialog, no message";
        EXPECT_EQ(note.contains("decided once the mix has been made"), mix) << note.toStdString();
        EXPECT_TRUE(argvfake::runs(fake).isEmpty()) << "the preview runs nothing";
        static const QRegularExpression placeholderWord(QStringLiteral("'[^']*/<output>\\.([a-z0-9]+)'"));
        const QRegularExpressionMatch m = placeholderWord.match(preview[0]);
        // The first stage writes working files only.
        EXPECT_EQ(m.hasMatch(), !mix) << preview[0].toStdString();

        const QString output = dir + (mix ? "/mixed." : "/merged.") + (mix ? "mp4" : m.captured(1));
        QFile::remove(output);
        mergeTo(output);
        const QList<QStringList> runs = argvfake::runs(fake);
        ASSERT_FALSE(runs.isEmpty());
        QString shown = preview[0];
        if (!mix)
            shown.replace(m.captured(0), shellQuote(output));
        // The first run is the stage shown (the fake's sound cannot be
        // mixed, so a mix stops after it).
        QStringList ran;
        for (const QStringList& args : runs)
            ran << shellCommandLine(fake + "/ffmpeg", argvfake::withFinalNames(args));
        EXPECT_TRUE(ran.contains(shown)) << shown.toStdString() << "\nran: " << ran.join("\n").toStdString();
    }
}

} // namespace
