// The encoder's process handling against a fake ffmpeg (a shell script made
// by the test) that crashes, writes nothing, reports write errors, writes
// garbage or ignores SIGTERM; each path takes milliseconds instead of a real
// encode.

#include "engine/encoder.h"

#include "support/media.h"
#include "test_encoder_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <gtest/gtest.h>

#include <algorithm>

#include <csignal>

using namespace enctest;

namespace {

// The fake reads its mode from the output options (" -fake <mode>"); its last
// argument is the output file.
const char* fakeScript = R"(#!/bin/sh
if [ "$2" = "-version" ]; then echo "ffmpeg version fake"; exit 0; fi
mode=""; prev=""; out=""; in=""
for a in "$@"; do
  if [ "$prev" = "-fake" ]; then mode="$a"; fi
  if [ "$prev" = "-i" ]; then in="$a"; fi
  prev="$a"; out="$a"
done
done_() { printf 'frame=%s\nout_time_us=%s\nprogress=end\n' "$1" "$2"; }
case "$mode" in
  crash) echo "about to crash" >&2; kill -s SEGV $$ ;;
  empty) : > "$out"; done_ 0 0; exit 0 ;;
  nooutput) done_ 50 2000000; exit 0 ;;
  writeerror) echo data > "$out"; echo "[error] Error writing trailer of $out: No space left on device" >&2
    done_ 50 2000000; exit 0 ;;
  fail) echo "[libfoo @ 0x55d5aa] [error] Something is wrong here" >&2; echo "[info] Conversion failed!" >&2
    exit 1 ;;
  garbage)
    head -c 300000 /dev/urandom; head -c 300000 /dev/urandom >&2
    printf '\nout_time_us=N/A\nprogress=continue\nout_time_us=-5\nprogress=continue\nframe=3\nout_time_us=7000\nprogress=end\n'
    echo data > "$out"; exit 0 ;;
  chatty) awk 'BEGIN { for (i = 1; i <= 100000; i++) print "[info] log line " i }' >&2
    printf '%0100000d\n' 0 >&2
    echo "[error] the last word" >&2; exit 1 ;;
  noframes) echo data > "$out"; done_ 0 0; exit 0 ;;
  short) echo data > "$out"; done_ 20 800000; exit 0 ;;
  echoname) echo "[h264 @ 0x1] [warning] odd timestamps in $in" >&2; echo data > "$out"; done_ 50 2000000; exit 0 ;;
  stubborn) trap '' TERM; echo data > "$out"; printf 'out_time_us=1000\nprogress=continue\n'
    while :; do sleep 0.05; done ;;
  slow) trap 'echo data > "$out"; exit 255' TERM
    while :; do printf 'out_time_us=1000\nprogress=continue\n'; sleep 0.1 & wait $!; done ;;
  *) echo data > "$out"; done_ 50 2000000; exit 0 ;;
esac
)";
QString makeFake(const QString& dir, const QByteArray& script) {
    QFile f(dir + "/ffmpeg");
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(script);
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return f.fileName();
}

class FakeEncoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = media::tempDir();
        makeFake(dir, fakeScript);
        source = media::h264Aac();
        ASSERT_FALSE(source.isEmpty());
        ASSERT_TRUE(encoder.loadLibraries(dir)) << encoder.lastError().toStdString();
    }
    int addTask(const QString& mode, const QString& outName) {
        const int t = encoder.AddTask(source, TInputOptions{});
        EXPECT_GE(t, 0) << encoder.lastError().toStdString();
        EXPECT_EQ(encoder.SetOutput(t, dir + "/" + outName, outputOptions(" -y -fake " + mode)), 0)
            << encoder.lastError().toStdString();
        return t;
    }

    // Temporary outputs left in the folder.
    QStringList temporaryFiles() const {
        return QDir(dir).entryList({QStringLiteral(".*.krv-*")}, QDir::Files | QDir::Hidden);
    }
    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile f(dir + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readFile(const QString& name) {
        QFile f(dir + "/" + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QString dir;
    QString source;
    TFFEncoder encoder;
};

} // namespace

// The outcome comes from what happened, not from the exit code alone.
TEST_F(FakeEncoderTest, OutcomeOfEachWayARunCanEnd) {
    struct Row {
        const char* mode;
        bool finished;
        bool failed;
        const char* errorText; // part of it
    } rows[] = {
        {"ok", true, false, ""},
        {"crash", false, true, "ffmpeg ended unexpectedly:\nabout to crash"},
        {"empty", false, true, "The output file is empty: "},
        {"nooutput", false, true, "The output file was not written: "},
        {"writeerror", false, true, ": No space left on device"},
        {"fail", false, true, "[libfoo] Something is wrong here"},
        {"garbage", true, false, ""},
        {"noframes", false, true, "noframes.mp4 holds no picture"},
        {"short", true, false, ""},
    };
    for (const Row& row : rows)
        addTask(row.mode, QString::fromUtf8(row.mode) + ".mp4");
    EventLog log(encoder);
    encoder.StartTask(3);
    ASSERT_TRUE(log.waitFinal());
    ASSERT_EQ(log.terminates.size(), std::size(rows) + 1);
    EXPECT_EQ(log.terminates.back().taskIndex, -1);
    EXPECT_TRUE(log.terminates.back().finished);
    EXPECT_FALSE(log.terminates.back().failed);
    EXPECT_EQ(log.lastSender, &encoder);
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
        const TTerminateInfo info = log.reportOf(i);
        EXPECT_EQ(info.finished, rows[i].finished) << rows[i].mode;
        EXPECT_EQ(info.failed, rows[i].failed) << rows[i].mode;
        EXPECT_TRUE(info.errorText.contains(QString::fromUtf8(rows[i].errorText)))
            << rows[i].mode << ": " << info.errorText.toStdString();
        EXPECT_EQ(info.errorText.isEmpty(), !rows[i].failed) << rows[i].mode;
        // A failure names the files it was working on, never the temporary one.
        if (rows[i].failed) {
            EXPECT_TRUE(info.errorText.startsWith(QStringLiteral("Writing %1.mp4 from ").arg(rows[i].mode)))
                << info.errorText.toStdString();
            EXPECT_FALSE(info.errorText.contains(".krv-")) << info.errorText.toStdString();
            EXPECT_FALSE(info.errorText.contains("[error]")) << info.errorText.toStdString();
        }
        EXPECT_EQ(QFileInfo::exists(dir + "/" + rows[i].mode + ".mp4"), rows[i].finished) << rows[i].mode;
    }
    // Shorter than asked: finished, kept, and said so with both lengths.
    EXPECT_EQ(log.reportOf(6).warningText,
              "garbage.mp4 is 00:00:00.007 long; 00:00:02.000 was expected. The source may be damaged or "
              "shorter than it says.");
    EXPECT_TRUE(log.reportOf(8).warningText.startsWith("short.mp4 is 00:00:00.800 long; 00:00:02.000"));
    EXPECT_TRUE(log.reportOf(0).warningText.isEmpty());
    EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().join(' ').toStdString();
    // The garbage run still gave progress, never negative.
    bool garbageProgress = false;
    for (const EventLog::Progress& p : log.progress) {
        EXPECT_GE(p.currentTime, 0);
        garbageProgress |= p.taskIndex == 6 && p.currentTime == 7000;
    }
    EXPECT_TRUE(garbageProgress);
    EXPECT_FALSE(encoder.isWorking());
}

// Stopping: a queued task never starts, a cooperative ffmpeg finishes on
// SIGTERM (exit 255 is no failure here), a stubborn one is killed after the
// grace period; all are reported stopped, then the final report comes.
TEST_F(FakeEncoderTest, StopEndsEveryTaskAndKillsTheStubbornOne) {
    encoder.stopGraceMs = 1000;
    encoder.ThreadPriority = TFFEncoder::TThreadPriority::Lower;
    addTask("stubborn", "stubborn.mp4");
    addTask("slow", "slow.mp4");
    addTask("ok", "never.mp4");
    EventLog log(encoder);
    encoder.StartTask(2);
    // The stubborn run reports once it ignores SIGTERM.
    const auto reported = [&](int task) {
        return std::any_of(log.progress.begin(), log.progress.end(),
                           [task](const EventLog::Progress& p) { return p.taskIndex == task; });
    };
    ASSERT_TRUE(media::waitUntil([&] { return reported(0) && reported(1); }, 10000));
    const std::vector<qint64> stubborn = processesWithArgument(dir + "/.stubborn.");
    ASSERT_EQ(stubborn.size(), 1u);
    // The lower priority reached the child as its nice value (field 19).
    QFile stat(QStringLiteral("/proc/%1/stat").arg(stubborn[0]));
    ASSERT_TRUE(stat.open(QIODevice::ReadOnly));
    const QByteArray statText = stat.readAll();
    const QList<QByteArray> fields = statText.mid(statText.lastIndexOf(')') + 2).split(' ');
    EXPECT_EQ(fields.value(16).toInt(), 5);

    QElapsedTimer timer;
    timer.start();
    encoder.stopTasks(true);
    EXPECT_GE(timer.elapsed(), 900) << "the stubborn run had its grace period";
    EXPECT_FALSE(encoder.isWorking());
    ASSERT_EQ(log.terminates.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        const TTerminateInfo info = log.reportOf(i);
        EXPECT_FALSE(info.finished) << i;
        EXPECT_FALSE(info.failed) << i;
    }
    EXPECT_EQ(log.terminates.back().taskIndex, -1);
    EXPECT_TRUE(log.terminates.back().finished);
    EXPECT_TRUE(processesWithArgument(dir + "/.stubborn.").empty());
    EXPECT_TRUE(processesWithArgument(dir + "/.slow.").empty());
    // A stopped task leaves no output behind, under either name.
    EXPECT_FALSE(QFileInfo::exists(dir + "/slow.mp4"));
    EXPECT_FALSE(QFileInfo::exists(dir + "/stubborn.mp4"));
    EXPECT_FALSE(QFileInfo::exists(dir + "/never.mp4"));
    EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().join(' ').toStdString();

    // Nothing is left to run: a new start only gives the final report, later.
    log.terminates.clear();
    encoder.StartTask(3);
    EXPECT_TRUE(log.terminates.empty());
    ASSERT_TRUE(log.waitFinal(5000));
    EXPECT_EQ(log.terminates.size(), 1u);
}

TEST_F(FakeEncoderTest, StopWithoutWaitReturnsAtOnce) {
    addTask("slow", "slow.mp4");
    EventLog log(encoder);
    encoder.StartTask(1);
    ASSERT_TRUE(media::waitUntil([&] { return !log.progress.empty(); }, 10000));
    encoder.stopTasks(false);
    EXPECT_TRUE(encoder.isWorking());
    EXPECT_EQ(log.finalReports(), 0);
    ASSERT_TRUE(log.waitFinal(10000));
    ASSERT_EQ(log.terminates.size(), 2u);
    EXPECT_FALSE(log.reportOf(0).finished);
    EXPECT_FALSE(log.reportOf(0).failed);
}

// A handler may stop everything from inside a progress report; the runs end
// and go away while that report is still being handled.
TEST_F(FakeEncoderTest, StopFromInsideAProgressReport) {
    addTask("slow", "a.mp4");
    addTask("slow", "b.mp4");
    EventLog log(encoder);
    int stopsAsked = 0;
    QObject::connect(&encoder, &TFFEncoder::OnProgress, &encoder, [&](QObject*, PProgressInfo p) {
        if (p->taskIndex == 1 && stopsAsked++ == 0) {
            encoder.stopTasks(true);
            EXPECT_FALSE(encoder.isWorking());
            EXPECT_EQ(log.finalReports(), 1);
        }
    });
    encoder.StartTask(2);
    ASSERT_TRUE(log.waitFinal(10000));
    EXPECT_EQ(stopsAsked, 1);
    EXPECT_EQ(log.terminates.size(), 3u);
    EXPECT_FALSE(log.reportOf(0).finished);
    EXPECT_FALSE(log.reportOf(1).failed);
    // Reports still queued for the stopped runs change nothing afterwards.
    const size_t reports = log.terminates.size();
    media::waitUntil([] { return false; }, 300);
    EXPECT_EQ(log.terminates.size(), reports);
}

TEST_F(FakeEncoderTest, AnFfmpegThatCannotStartFailsItsTask) {
    addTask("ok", "a.mp4");
    QFile::setPermissions(dir + "/ffmpeg", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EventLog log(encoder);
    encoder.StartTask(1);
    ASSERT_TRUE(log.waitFinal(10000));
    const TTerminateInfo info = log.reportOf(0);
    EXPECT_TRUE(info.failed);
    EXPECT_TRUE(info.errorText.contains("\nCannot start ffmpeg")) << info.errorText.toStdString();
}

TEST_F(FakeEncoderTest, LoadLibrariesNeedsARunnableFfmpeg) {
    const QString missing = media::tempDir();
    const QString notExecutable = media::tempDir();
    makeFake(notExecutable, "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(notExecutable + "/ffmpeg", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString broken = media::tempDir();
    makeFake(broken, "#!/bin/sh\necho 'cannot load libavcodec' >&2\nexit 1\n");
    const std::pair<QString, const char*> rows[] = {
        {"", "No folder given"},
        {missing, "There is no ffmpeg in"},
        {notExecutable, "Not an executable program"},
        {broken, "cannot load libavcodec"},
    };
    for (const auto& [folder, reason] : rows) {
        TFFEncoder other;
        EXPECT_FALSE(other.loadLibraries(folder)) << reason;
        EXPECT_TRUE(other.lastError().contains(reason)) << other.lastError().toStdString();
        // The ffmpeg loaded before stays in use.
        EXPECT_TRUE(TFFEncoder::librariesLoaded());
        EXPECT_EQ(TFFEncoder::ffmpegPath(), dir + "/ffmpeg");
    }
}

// Cancel ends a task that ignores SIGTERM well within 5 s with the grace the
// encoder starts with.
TEST_F(FakeEncoderTest, CancelEndsAStubbornTaskWithinFiveSeconds) {
    addTask("stubborn", "stubborn.mp4");
    EventLog log(encoder);
    encoder.StartTask(1);
    // It reports once it ignores SIGTERM.
    ASSERT_TRUE(media::waitUntil([&] { return !log.progress.empty(); }, 10000));
    ASSERT_FALSE(processesWithArgument(dir + "/.stubborn").empty());
    QElapsedTimer timer;
    timer.start();
    encoder.stopTasks(true);
    const qint64 elapsed = timer.elapsed();
    EXPECT_LT(elapsed, 5000);
    EXPECT_GE(elapsed, 2000) << "it had a grace period first";
    EXPECT_FALSE(encoder.isWorking());
    EXPECT_TRUE(processesWithArgument(dir + "/.stubborn").empty());
    EXPECT_FALSE(log.reportOf(0).failed);
}

// A file of the output's name is replaced only by a whole new one: a run
// that wrote nothing, failed or was stopped leaves it as it was, and never
// counts it as its own output.
TEST_F(FakeEncoderTest, AnExistingOutputIsReplacedOnlyByAWholeNewOne) {
    const struct {
        const char* mode;
        const char* options;
        bool replaced;
        const char* errorText;
    } rows[] = {
        {"ok", " -y", true, ""},
        {"nooutput", " -y", false, "The output file was not written: "},
        {"empty", " -y", false, "The output file is empty: "},
        {"fail", " -y", false, "[libfoo] Something is wrong here"},
        {"noframes", " -y", false, "holds no picture"},
        {"ok", "", false, "already exists"},
    };
    int i = 0;
    for (const auto& row : rows) {
        const QString name = QStringLiteral("out%1.mp4").arg(i++);
        writeFile(name, "old");
        const int t = encoder.AddTask(source, TInputOptions{});
        ASSERT_EQ(encoder.SetOutput(t, dir + "/" + name,
                                    outputOptions(QString::fromUtf8(row.options) + " -fake " + row.mode)),
                  0);
    }
    EventLog log(encoder);
    encoder.StartTask(3);
    ASSERT_TRUE(log.waitFinal(10000));
    i = 0;
    for (const auto& row : rows) {
        const QString name = QStringLiteral("out%1.mp4").arg(i);
        const TTerminateInfo info = log.reportOf(i++);
        EXPECT_EQ(info.finished, row.replaced) << row.mode;
        EXPECT_EQ(readFile(name), row.replaced ? QByteArray("data\n") : QByteArray("old")) << row.mode;
        EXPECT_TRUE(info.errorText.contains(QString::fromUtf8(row.errorText)))
            << info.errorText.toStdString();
        if (!row.replaced) {
            EXPECT_TRUE(info.errorText.contains(name)) << info.errorText.toStdString();
        }
    }
    EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().join(' ').toStdString();

    // Stopped while writing: the old file stays too.
    encoder.ClearTasks();
    writeFile("stopped.mp4", "old");
    addTask("slow", "stopped.mp4");
    EventLog stopLog(encoder);
    encoder.StartTask(1);
    ASSERT_TRUE(media::waitUntil([&] { return !stopLog.progress.empty(); }, 10000));
    encoder.stopTasks(true);
    EXPECT_EQ(readFile("stopped.mp4"), QByteArray("old"));
    EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().join(' ').toStdString();
}

// A source whose name holds a line break and, after it, what looks like
// ffmpeg's own write error: echoed in a warning, it fails nothing.
TEST_F(FakeEncoderTest, ALineBreakInASourceNameForgesNoWriteError) {
    const QString forged = dir + "/a\n[error] Error writing trailer of b: No space left on device.mp4";
    ASSERT_TRUE(QFile::copy(source, forged));
    const int t = encoder.AddTask(forged, TInputOptions{});
    ASSERT_GE(t, 0) << encoder.lastError().toStdString();
    ASSERT_EQ(encoder.SetOutput(t, dir + "/out.mp4", outputOptions(" -y -fake echoname")), 0);
    EventLog log(encoder);
    encoder.StartTask(1);
    ASSERT_TRUE(log.waitFinal(10000));
    const TTerminateInfo info = log.reportOf(0);
    EXPECT_TRUE(info.finished) << info.errorText.toStdString();
    EXPECT_FALSE(info.failed);
    EXPECT_EQ(readFile("out.mp4"), QByteArray("data\n"));
}

// A failed task hands over the end of its log, however much ffmpeg wrote,
// and the command it ran: the arguments queued, its output under the
// temporary name it was written to.
TEST_F(FakeEncoderTest, AFailedTaskCarriesTheEndOfItsLogAndItsCommand) {
    addTask("chatty", "chatty.mp4");
    const QStringList queued = encoder.taskArguments(0);
    EventLog log(encoder);
    encoder.StartTask(1);
    ASSERT_TRUE(log.waitFinal());
    const TTerminateInfo info = log.reportOf(0);
    ASSERT_TRUE(info.failed);
    const QStringList lines = info.logTail.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 200);
    EXPECT_EQ(lines.back(), "the last word");
    // The numbered lines come in order up to the last one; the 100 000
    // characters of the one long line are kept in pieces of 500 at most.
    const qsizetype last = lines.indexOf(QStringLiteral("log line 100000"));
    ASSERT_GE(last, 150);
    for (qsizetype i = 0; i <= last; ++i)
        EXPECT_EQ(lines[i], QStringLiteral("log line %1").arg(100000 - last + i));
    for (qsizetype i = last + 1; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(lines[i].size() <= 500 && lines[i].startsWith(QLatin1Char('0'))) << i;
    EXPECT_LT(info.logTail.size(), 200 * 501);
    // The short error text stays short.
    EXPECT_LT(info.errorText.count(QLatin1Char('\n')), 12) << info.errorText.toStdString();

    EXPECT_EQ(info.program, TFFEncoder::ffmpegPath());
    ASSERT_EQ(info.arguments.size(), queued.size());
    const QString output = QFileInfo(dir + "/chatty.mp4").absoluteFilePath();
    for (int i = 0; i < queued.size(); ++i) {
        if (queued[i] == output)
            EXPECT_TRUE(info.arguments[i].startsWith(dir + "/.chatty.krv-"))
                << info.arguments[i].toStdString();
        else
            EXPECT_EQ(info.arguments[i], queued[i]) << i;
    }
    EXPECT_EQ(encoder.taskOutputs(0), QStringList{output});
    EXPECT_TRUE(encoder.taskOutputs(1).isEmpty());
}
