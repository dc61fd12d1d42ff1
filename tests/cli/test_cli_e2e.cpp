// korvanta-cli end to end on generated clips: the real program, the real
// ffmpeg, no display.
#include "cli/manifest.h"
#include "tests/cli/cli_harness.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QThread>

#include <csignal>

using namespace clitest;

namespace {

// Running ffmpeg processes whose command line mentions text.
QStringList ffmpegProcessesMentioning(const QString& text) {
    // Every entry under /proc is tried: directories that are no process, and processes that ended
    // or cannot be read, fail to open their cmdline and are skipped.
    QStringList found;
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString dir = it.next();
        QFile cmdline(dir + "/cmdline");
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        // /proc/<pid>/cmdline separates the arguments with NUL bytes. Replacing them with spaces
        // lets a plain substring test match the whole command line, so "ffmpeg\0-i\0x" becomes
        // "ffmpeg -i x ".
        const QByteArray line = cmdline.readAll().replace('\0', ' ');
        // Both texts must appear. Matching on this test's output folder picks out the ffmpeg
        // started by this run and not other ffmpeg processes on the machine.
        if (line.contains("ffmpeg") && line.contains(text.toLocal8Bit()))
            found.append(QString::fromLocal8Bit(line));
    }
    return found;
}

// 60 s of cheap video: long enough to interrupt a conversion midway.
QString longClip() {
    // The clip comes from ffmpeg's lavfi test source: 60 s at 25 frames per second, that is 1500
    // frames of 160x120 MPEG-4 at quality 5.
    return media::fixture(
        "mpeg4_160x120_60s.avi",
        {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=60", "-c:v", "mpeg4", "-q:v", "5"});
}

TEST(CliEndToEnd, CutKeepsTheRangeAndTheRequestedPicture) {
    const QString dir = media::tempDir();
    const QString out = dir + "/part.mkv";
    // From 0.5 s to 1.5 s is a range of 1.0 s. The two bounds use the two time forms the parser
    // accepts, plain seconds and hh:mm:ss.fff.
    const CliResult r =
        runCli({"cut", media::h264Aac(), out, "--from", "0.5", "--to", "00:00:01.500", "--size", "160x120"});
    ASSERT_EQ(r.exitCode, 0) << str(r.err);
    EXPECT_NEAR(media::probeDuration(out), 1.0, 0.15);
    const QJsonObject video = media::probeFirstStream(out, "video");
    EXPECT_EQ(video.value("width").toInt(), 160);
    EXPECT_EQ(video.value("height").toInt(), 120);
    // Without --audio-only or --mute, the source's sound is kept alongside the picture.
    EXPECT_EQ(media::probeStreamCount(out, "audio"), 1);
    // Progress as plain lines when stderr is no terminal.
    EXPECT_TRUE(r.err.contains("100% ")) << str(r.err);
    // stderr of a QProcess child is a pipe, so progress must not be redrawn in place with carriage
    // returns.
    EXPECT_FALSE(r.err.contains('\r'));

    // Sound only, into a name without an extension: the save dialog's
    // default (.wav) is added.
    const CliResult audio = runCli({"cut", media::h264Aac(), dir + "/sound", "--audio-only", "--quiet"});
    ASSERT_EQ(audio.exitCode, 0) << str(audio.err);
    EXPECT_EQ(media::probeStreamCount(dir + "/sound.wav", "audio"), 1);
    EXPECT_EQ(media::probeStreamCount(dir + "/sound.wav", "video"), 0);
    // --quiet leaves stderr empty on success, progress lines included.
    EXPECT_TRUE(audio.err.isEmpty()) << str(audio.err);
}

TEST(CliEndToEnd, CutRefusesWhatThePageRefuses) {
    const QString dir = media::tempDir();
    const QString src = copyTo(media::h264Aac(), dir, "src.mp4");
    // Status 1 goes with the page's own messages, status 2 with the command line's refusals. The
    // 320x240 in the crop message is the source's picture, and --to 9 lies past its end.
    const struct {
        QStringList args;
        int exitCode;
        QString message;
    } cases[] = {
        {{"cut", src, src}, 1, "The target file name is as same as source file"},
        {{"cut", dir + "/none.mp4", dir + "/o.mp4"}, 1, "none.mp4"},
        {{"cut", src, dir + "/o.xyz"}, 2, "o.xyz: .xyz is not one of the video formats"},
        {{"cut", src, dir + "/o.mp4", "--to", "9"}, 2, "the range is past its end"},
        {{"cut", src, dir + "/o.mp4", "--crop", "400:100:0:0"},
         2,
         "--crop reaches outside the 320x240 picture"},
        {{"cut", media::silentVideo(), dir + "/o.wav", "--audio-only"}, 1, "No audio stream with "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(str(c.args.join(' ')));
        const CliResult r = runCli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.err.contains(c.message)) << str(r.err);
    }
    // No refused case may leave output behind.
    EXPECT_FALSE(QFileInfo::exists(dir + "/o.mp4"));
    // The case naming the source as its own target must not touch it: its size still equals the
    // fixture's.
    EXPECT_EQ(QFileInfo(src).size(), QFileInfo(media::h264Aac()).size());
}

TEST(CliEndToEnd, ConvertThreeFilesAndJoinTwo) {
    const QString dir = media::tempDir();
    const QStringList sources = {copyTo(media::h264Aac(), dir, "one.mp4"),
                                 copyTo(media::mpeg2Mpg(), dir, "two.mpg"),
                                 copyTo(media::silentVideo(), dir, "three.mp4")};
    const QString outDir = dir + "/out";
    const CliResult r =
        runCli(QStringList{"convert", "--to", "mkv", "--out", outDir, "--jobs", "2"} + sources);
    ASSERT_EQ(r.exitCode, 0) << str(r.err);
    // filesWithExt sorts by name, hence the order one, three, two.
    EXPECT_EQ(filesWithExt(outDir, "mkv"), (QStringList{"one.mkv", "three.mkv", "two.mkv"}));
    for (const char* name : {"one", "two", "three"})
        EXPECT_NEAR(media::probeDuration(outDir + "/" + name + ".mkv"), 2.0, 0.2) << name;
    EXPECT_TRUE(r.err.contains("Process is finished! 3 of 3 tasks finished")) << str(r.err);

    // A second run writes the "NEW_" names, as the page does.
    ASSERT_EQ(runCli(QStringList{"convert", "--to", "mkv", "--out", outDir, "--quiet"} + sources.mid(0, 1))
                  .exitCode,
              0);
    // one.mkv already exists from the first run, so the second run writes NEW_one.mkv beside it
    // instead of replacing it.
    EXPECT_TRUE(QFileInfo::exists(outDir + "/NEW_one.mkv"));

    const QString joined = dir + "/joined.mp4";
    // The same 2 s source given twice joins to about 4 s.
    const CliResult j = runCli({"join", joined, sources.at(0), sources.at(0), "--quiet"});
    ASSERT_EQ(j.exitCode, 0) << str(j.err);
    EXPECT_NEAR(media::probeDuration(joined), 4.0, 0.3);
}

TEST(CliEndToEnd, ToAudioSkipsFilesWithoutSoundWithThePagesMessage) {
    const QString dir = media::tempDir();
    const QString silent = copyTo(media::silentVideo(), dir, "quiet.mp4");
    const QString loud = copyTo(media::h264Aac(), dir, "loud.mp4");
    const CliResult r = runCli({"convert", "--audio-only", "--to", "wav", "--out", dir, silent, loud});
    // Status 1 still comes with loud.wav written: a file without sound is skipped and the other
    // files go on.
    EXPECT_EQ(r.exitCode, 1);
    // The message carries the full path of the skipped file.
    EXPECT_TRUE(r.err.contains("No audio stream with " + silent)) << str(r.err);
    EXPECT_EQ(filesWithExt(dir, "wav"), QStringList{"loud.wav"});
}

TEST(CliEndToEnd, DryRunPrintsOneCommandPerTaskAndRunsNothing) {
    const QString dir = media::tempDir();
    const QStringList sources = {copyTo(media::h264Aac(), dir, "a b.mp4"),
                                 copyTo(media::mpeg2Mpg(), dir, "c.mpg")};
    const QString outDir = dir + "/out";
    const CliResult r =
        runCli(QStringList{"convert", "--dry-run", "--to", "avi", "--out", outDir, "--hflip"} + sources);
    // With --dry-run the ffmpeg commands go to stdout, one line per task.
    ASSERT_EQ(r.exitCode, 0) << str(r.err);
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << str(r.out);
    // A path with a space is wrapped in single quotes, as shellQuote does.
    EXPECT_TRUE(lines.at(0).contains("-i '" + dir + "/a b.mp4'")) << str(lines.at(0));
    // The output path is the last word of each command, so its closing quote ends the line.
    EXPECT_TRUE(lines.at(0).endsWith(outDir + "/a b.avi'")) << str(lines.at(0));
    // c.avi's path needs no quoting here, so the line ends bare.
    EXPECT_TRUE(lines.at(1).endsWith(outDir + "/c.avi")) << str(lines.at(1));
    for (const QString& line : lines) {
        EXPECT_TRUE(line.contains("ffmpeg ")) << str(line);
        EXPECT_TRUE(line.contains("hflip")) << str(line);
    }
    // Nothing is encoded: no .avi appears in the output folder.
    EXPECT_TRUE(filesWithExt(outDir, "avi").isEmpty());
}

TEST(CliEndToEnd, AFailingFileGivesStatusOneWithItsNameAndReason) {
    const QString dir = media::tempDir();
    const QString good = copyTo(media::h264Aac(), dir, "good.mp4");
    const QString blocked = copyTo(media::mpeg2Mpg(), dir, "blocked.mpg");
    const QString junk = dir + "/junk.mp4";
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A file with text and no media, so loading it fails.
    f.write("not a video");
    f.close();
    // Folders where both names of blocked's output would go: ffmpeg cannot write.
    const QString outDir = dir + "/out";
    QDir().mkpath(outDir + "/blocked.avi");
    QDir().mkpath(outDir + "/NEW_blocked.avi");

    const CliResult r = runCli({"convert", "--to", "avi", "--out", outDir, good, blocked, junk});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("File load error: " + junk)) << str(r.err);
    // The failure names the NEW_ path because blocked.avi already exists, as a folder.
    EXPECT_TRUE(r.err.contains("Failed: " + blocked + " -> " + outDir + "/NEW_blocked.avi")) << str(r.err);
    // ffmpeg's own reason, the system's error text for writing onto a directory, is passed through
    // to stderr.
    EXPECT_TRUE(r.err.contains("Is a directory")) << str(r.err);
    // junk.mp4 fails at loading and never becomes a task, so only 2 tasks count: good finished and
    // blocked failed.
    EXPECT_TRUE(r.err.contains("1 of 2 tasks finished; failed: " + blocked)) << str(r.err);
    EXPECT_GT(media::probeDuration(outDir + "/good.avi"), 1.5);
}

TEST(CliEndToEnd, InterruptStopsEveryTaskAndExitsWith130) {
    const QString dir = media::tempDir();
    QStringList sources;
    // Four one-minute clips, scaled up to 640x480, keep the conversions running long enough to be
    // interrupted.
    for (const char* name : {"l1.avi", "l2.avi", "l3.avi", "l4.avi"})
        sources.append(copyTo(longClip(), dir, QString::fromLatin1(name)));
    const QString outDir = dir + "/interrupted";
    QProcess p;
    p.setProcessEnvironment(headlessEnvironment());
    // No --jobs is given, so the default of 3 applies and l4 is still waiting when the signal
    // arrives.
    p.start(QStringLiteral(KRV_CLI_PROGRAM),
            QStringList{"convert", "--to", "mp4", "--size", "640x480", "--out", outDir} + sources);
    ASSERT_TRUE(p.waitForStarted());
    // Interrupt once ffmpeg is writing.
    QElapsedTimer clock;
    clock.start();
    // Polls every 50 ms for at most 30 s, and stops early if the CLI exits first, so an early exit
    // does not wait out the limit.
    while (ffmpegProcessesMentioning(outDir).isEmpty() && clock.elapsed() < 30000 &&
           p.state() == QProcess::Running)
        QThread::msleep(50);
    ASSERT_FALSE(ffmpegProcessesMentioning(outDir).isEmpty()) << "no ffmpeg started";
    // A short pause lets the conversion get under way before the signal.
    QThread::msleep(300);
    ::kill(pid_t(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    // 130 follows the shell convention of 128 plus the signal number, and SIGINT is 2.
    EXPECT_EQ(p.exitCode(), 130) << str(err);
    EXPECT_TRUE(err.contains("Interrupted: stopping every task")) << str(err);
    // No ffmpeg child outlives the interrupt.
    EXPECT_TRUE(ffmpegProcessesMentioning(outDir).isEmpty());
    // The last task never started.
    EXPECT_FALSE(QFileInfo::exists(outDir + "/l4.mp4"));
}

TEST(CliEndToEnd, ManifestElementsRunTheirTaskAndRefuseChangedFiles) {
    const QString dir = media::tempDir();
    const QString src = copyTo(media::h264Aac(), dir, "m.mp4");
    const QString changed = copyTo(media::mpeg2Mpg(), dir, "changed.mpg");
    QDir().mkpath(dir + "/status");
    BatchTask keep{{src}, dir + "/m.avi", " -y", false};
    BatchTask touched{{changed}, dir + "/changed.avi", " -y", false};
    const QString manifestPath = dir + "/manifest.json";
    QString error;
    ASSERT_TRUE(writeManifest(manifestPath, manifestOf({keep, touched}, 2), error)) << str(error);
    // Appending after the manifest is written makes the recorded state of changed.mpg stale, so
    // task 1 must then be refused.
    QFile f(changed);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("more");
    f.close();

    const CliResult ok = runCli({"convert", "--from-manifest", manifestPath, "--index", "0", "--quiet"});
    EXPECT_EQ(ok.exitCode, 0) << str(ok.err);
    EXPECT_GT(media::probeDuration(dir + "/m.avi"), 1.5);
    // The status folder gets one file per index holding that task's exit status, and task 0 wrote
    // 0.
    QFile status(dir + "/status/0");
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    EXPECT_EQ(status.readAll().trimmed(), "0");

    // Both refusals exit with status 2. Index 2 lies past the manifest's two tasks, numbered 0 and
    // 1.
    const struct {
        QStringList args;
        QString message;
    } refused[] = {
        {{"--index", "1"}, "The manifest does not match its files: " + changed + ": the file changed"},
        {{"--index", "2"}, "no task 2 (the manifest holds 2)"},
    };
    for (const auto& c : refused) {
        const CliResult r = runCli(QStringList{"convert", "--from-manifest", manifestPath} + c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(c.message)) << str(r.err);
    }
    // The refused task wrote no output.
    EXPECT_FALSE(QFileInfo::exists(dir + "/changed.avi"));
    // A video file given as the manifest is refused before anything runs.
    const CliResult notManifest = runCli({"convert", "--from-manifest", src, "--index", "0"});
    EXPECT_EQ(notManifest.exitCode, 2);
    EXPECT_TRUE(notManifest.err.contains("not a manifest of this program")) << str(notManifest.err);
}

TEST(CliEndToEnd, SubmissionWithoutSbatchOrRefusedGivesStatusTwo) {
    const QString dir = media::tempDir();
    const QString src = copyTo(media::h264Aac(), dir, "s.mp4");
    const QStringList line = {"convert", "--to", "avi", "--out", dir + "/out", "--slurm", src};

    // PATH holds only a link to ffmpeg, so looking up sbatch fails.
    const CliResult missing = runCli(line, pathWithOnly(dir + "/bin-nosbatch", {"ffmpeg"}));
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.contains("sbatch not found")) << str(missing.err);

    // An sbatch that refuses every job.
    const QString bin = pathWithOnly(dir + "/bin-refusing", {"ffmpeg"});
    QFile fake(bin + "/sbatch");
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    // The fake sbatch prints a refusal on stderr and exits 1. Its text must come back whole inside
    // the CLI's message.
    fake.write(
        "#!/bin/sh\necho 'sbatch: error: Batch job submission failed: Invalid partition name specified' >&2\n"
        "exit 1\n");
    fake.close();
    // Without the owner's execute bit the script could not be run as a program.
    fake.setPermissions(fake.permissions() | QFileDevice::ExeOwner);
    const CliResult refused = runCli(line, bin);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(
        refused.err.contains("sbatch refused the job: sbatch: error: Batch job submission failed: Invalid "
                             "partition name specified"))
        << str(refused.err);
    // Nothing reaches stdout when the submission is refused.
    EXPECT_TRUE(refused.out.isEmpty());
}

} // namespace
