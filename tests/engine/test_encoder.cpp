// The encoder end to end with the real ffmpeg: progress and reports, failures
// with ffmpeg's reason, stopping, the queue limit, refused inputs and outputs,
// and no ffmpeg left behind when the program is killed.

#include "engine/encoder.h"

#include "support/media.h"
#include "test_encoder_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>

using namespace enctest;

namespace {

// Set in the environment of the copy of this program that holds a task
// while the test kills it.
constexpr char ChildOutputVariable[] = "KRV_ENCODER_TEST_CHILD_OUTPUT";

class EncoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(encoder.loadLibraries(realFfmpegFolder())) << encoder.lastError().toStdString();
        dir = media::tempDir();
    }
    // A task that writes out.mp4 in real time (-re), so it runs for a while.
    int addRealTimeTask(const QString& outName,
                        const QString& outputText = " -y -c:v libx264 -preset ultrafast") {
        const int t = encoder.AddTask(media::h264Aac10s(), inputOptions(" -re"));
        EXPECT_GE(t, 0) << encoder.lastError().toStdString();
        EXPECT_EQ(encoder.SetOutput(t, dir + "/" + outName, outputOptions(outputText)), 0)
            << encoder.lastError().toStdString();
        return t;
    }

    TFFEncoder encoder;
    QString dir;
};

} // namespace

// The output's -t of two seconds fixes the expected total at 2'000'000 microseconds, and -re
// stretches the run to about two real seconds, so several progress reports arrive before the end.
TEST_F(EncoderTest, TranscodeReportsRisingProgressThenItsEndAndTheFinalReport) {
    addRealTimeTask("out.mp4", " -y -t 00:00:02.000 -c:v libx264 -preset ultrafast");
    // The log is attached before StartTask so that it also records the events of the run's start.
    EventLog log(encoder);
    // The argument is the limit on tasks running at once; the queue test below checks that limit
    // with 3.
    encoder.StartTask(3);
    EXPECT_TRUE(encoder.isWorking());
    ASSERT_TRUE(log.waitFinal());

    // A two-second real-time run gives at least three reports; with fewer, the rising-order check
    // below would prove little.
    ASSERT_GE(log.progress.size(), 3u);
    qint64 previous = 0;
    for (const EventLog::Progress& p : log.progress) {
        EXPECT_EQ(p.taskIndex, 0);
        EXPECT_EQ(p.totalTime, 2'000'000);
        EXPECT_GE(p.currentTime, previous);
        previous = p.currentTime;
    }
    // The last report must be past 90% of the 2'000'000 total, so progress really reaches the end
    // and does not stop early.
    EXPECT_GT(log.progress.back().currentTime, 1'800'000);
    // One report per task, then a final one with task index -1 for the whole run; both say
    // finished.
    ASSERT_EQ(log.terminates.size(), 2u);
    EXPECT_EQ(log.terminates[0].taskIndex, 0);
    EXPECT_TRUE(log.terminates[0].finished);
    EXPECT_FALSE(log.terminates[0].failed);
    EXPECT_EQ(log.terminates[1].taskIndex, -1);
    EXPECT_TRUE(log.terminates[1].finished);
    EXPECT_EQ(log.lastSender, &encoder);
    EXPECT_FALSE(encoder.isWorking());
    EXPECT_NEAR(media::probeDuration(dir + "/out.mp4"), 2.0, 0.15);
}

TEST_F(EncoderTest, UnknownEncoderFailsWithFfmpegsReasonAndTheOthersGoOn) {
    const int bad = encoder.AddTask(media::h264Aac(), TInputOptions{});
    // The bad task is added first, so its failure comes before the good task and must not cancel
    // it.
    ASSERT_EQ(encoder.SetOutput(bad, dir + "/bad.mp4", outputOptions(" -y -c:v foo")), 0);
    const int good = encoder.AddTask(media::h264Aac(), TInputOptions{});
    ASSERT_EQ(encoder.SetOutput(good, dir + "/good.mp4", outputOptions(" -y -c:v libx264 -preset ultrafast")),
              0);
    EventLog log(encoder);
    encoder.StartTask(3);
    ASSERT_TRUE(log.waitFinal());

    const TTerminateInfo failed = log.reportOf(bad);
    EXPECT_TRUE(failed.failed);
    EXPECT_FALSE(failed.finished);
    // The reason as ffmpeg gave it, without its level, after the files.
    EXPECT_EQ(failed.errorText, "Writing bad.mp4 from " + QFileInfo(media::h264Aac()).fileName() +
                                    " failed:\nUnknown encoder 'foo'");
    EXPECT_TRUE(log.reportOf(good).finished);
    EXPECT_EQ(log.terminates.back().taskIndex, -1);
    EXPECT_TRUE(log.terminates.back().finished);
    EXPECT_EQ(media::probeStreamCount(dir + "/good.mp4", "video"), 1);
}

TEST_F(EncoderTest, StopMidRunEndsEveryTaskAndLeavesTheOldFiles) {
    {
        QFile old(dir + "/b.mp4");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    addRealTimeTask("a.mp4");
    addRealTimeTask("b.mp4");
    EventLog log(encoder);
    encoder.StartTask(3);
    // The condition is at least two progress reports past half a second, within 20 seconds; both
    // tasks are then under way in real time.
    ASSERT_TRUE(media::waitUntil(
        [&] {
            return std::count_if(log.progress.begin(), log.progress.end(),
                                 [](const EventLog::Progress& p) { return p.currentTime > 500'000; }) >= 2;
        },
        20000));
    // The checks right after this expect the stop to be complete when the call returns: no work
    // left and all three reports in.
    encoder.stopTasks(true);

    EXPECT_FALSE(encoder.isWorking());
    ASSERT_EQ(log.terminates.size(), 3u);
    // A stopped task reports neither finished nor failed, which sets it apart from both outcomes.
    for (int i : {0, 1}) {
        const TTerminateInfo info = log.reportOf(i);
        EXPECT_FALSE(info.finished) << i;
        EXPECT_FALSE(info.failed) << i;
    }
    EXPECT_EQ(log.terminates.back().taskIndex, -1);
    // No process is left whose arguments contain the test folder, so every ffmpeg of the run has
    // ended.
    EXPECT_TRUE(processesWithArgument(dir).empty());
    // Nothing half-written takes an output's name; a file of that name stays
    // as it was, and no temporary file is left.
    EXPECT_FALSE(QFileInfo::exists(dir + "/a.mp4"));
    QFile old(dir + "/b.mp4");
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old");
    // Hidden files are listed too, so a leftover dot-named temporary such as ".a.krv-…" would make
    // this fail.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"b.mp4"});
}

TEST_F(EncoderTest, NeverMoreThanMaxRunAtOnceAndTheyStartInQueueOrder) {
    // Five one-second real-time tasks with a limit of three, so at least two must wait in the
    // queue.
    for (int i = 0; i < 5; ++i)
        addRealTimeTask(QStringLiteral("q%1.mp4").arg(i), " -y -t 1 -c:v libx264 -preset ultrafast");
    EventLog log(encoder);
    encoder.StartTask(3);

    // Watch the processes themselves: when each first appears, and how many
    // run at the same time.
    std::map<int, std::pair<int, qint64>> firstSeen; // task -> (round, pid)
    size_t mostAtOnce = 0;
    int round = 0;
    const bool done = media::waitUntil(
        [&] {
            ++round;
            size_t now = 0;
            for (int i = 0; i < 5; ++i) {
                // Each output's ffmpeg is found by its hidden temporary name ".q<i>.krv-" in its
                // arguments, so a process can be matched to its task.
                const std::vector<qint64> pids =
                    processesWithArgument(dir + QStringLiteral("/.q%1.krv-").arg(i));
                now += pids.size();
                // Only the first poll that sees a task is kept, with the first pid found, as that
                // task's start.
                if (!pids.empty() && !firstSeen.count(i))
                    firstSeen[i] = {round, pids.front()};
            }
            mostAtOnce = std::max(mostAtOnce, now);
            return log.finalReports() > 0;
        },
        60000);
    ASSERT_TRUE(done);
    // Exactly three shows that the limit was reached and never exceeded, though a short overlap
    // between polls could go unseen.
    EXPECT_EQ(mostAtOnce, 3u);
    ASSERT_EQ(firstSeen.size(), 5u);
    std::vector<int> order = {0, 1, 2, 3, 4};
    // The pairs compare by poll round first; tasks first seen in the same round fall back to pid
    // order.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return firstSeen[a] < firstSeen[b]; });
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(log.reportOf(i).finished) << i;
}

TEST_F(EncoderTest, RefusedInputsAndOutputsSayWhy) {
    const QString textFile = dir + "/notes.avi";
    {
        QFile f(textFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is not a video\n");
    }
    const QString fifo = dir + "/pipe.mp4";
    // A named pipe with a video's extension must be refused as not a regular file, before any read
    // could block on it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    struct Row {
        const char* what;
        QString file;
        const char* reason;
    } inputs[] = {
        {"missing", dir + "/missing.mp4", "No such file or directory"},
        {"corrupt", textFile, ""},
        {"fifo", fifo, "Not a regular file"},
        {"folder", dir, "Not a regular file"},
        {"empty name", "", "No input file name given"},
    };
    // Every refusal gives a negative index and a nonempty reason; the corrupt file's empty reason
    // matches any text, since contains("") is true.
    for (const Row& row : inputs) {
        EXPECT_LT(encoder.AddTask(row.file, TInputOptions{}), 0) << row.what;
        EXPECT_FALSE(encoder.lastError().isEmpty()) << row.what;
        EXPECT_TRUE(encoder.lastError().contains(row.reason))
            << row.what << ": " << encoder.lastError().toStdString();
    }
    // No refused input left a task behind.
    EXPECT_EQ(encoder.taskCount(), 0);

    const int t = encoder.AddTask(media::h264Aac(), TInputOptions{});
    ASSERT_EQ(t, 0) << encoder.lastError().toStdString();
    // AddInput checks its file the same way AddTask does, and refuses a task index that does not
    // exist.
    EXPECT_LT(encoder.AddInput(t, fifo, TInputOptions{}), 0);
    EXPECT_LT(encoder.AddInput(7, media::h264Aac(), TInputOptions{}), 0);
    EXPECT_TRUE(encoder.lastError().contains("There is no task 7"));

    // With no -f, the muxer comes from the extension; an unknown extension and a missing one are
    // both refused with the same message.
    const std::pair<const char*, const char*> outputs[] = {
        {"/out.xyz", "No output format matches the file name: "},
        {"/out", "No output format matches the file name: "},
    };
    for (const auto& [name, reason] : outputs) {
        EXPECT_LT(encoder.SetOutput(t, dir + name, outputOptions(" -y")), 0) << name;
        EXPECT_TRUE(encoder.lastError().startsWith(reason)) << encoder.lastError().toStdString();
    }
    EXPECT_LT(encoder.SetOutput(t, dir + "/out.mp4", outputOptions(" -y -f nosuchformat")), 0);
    EXPECT_EQ(encoder.lastError(), "Unknown output format: nosuchformat");
    // A name the extension does not tell is fine with a -f; several outputs per task.
    EXPECT_EQ(encoder.SetOutput(t, dir + "/out.xyz", outputOptions(" -y -f matroska")), 0);
    EXPECT_EQ(encoder.SetOutput(t, dir + "/second.wav", outputOptions(" -y -vn")), 1);
    // An output for a task that does not exist gives -1.
    EXPECT_EQ(encoder.SetOutput(9, dir + "/a.mp4", outputOptions("")), -1);
}

TEST_F(EncoderTest, ClearTasksWhileWorkingThrowsAndWorksAfterwards) {
    addRealTimeTask("a.mp4");
    EventLog log(encoder);
    // A limit of 1 is enough here; only one task is queued.
    encoder.StartTask(1);
    try {
        encoder.ClearTasks();
        ADD_FAILURE() << "no exception";
    } catch (const EEngineError& e) {
        EXPECT_STREQ(e.what(), "Cannot ClearTasks while working.");
    }
    // RemoveTask is refused the same way while the run goes on, and the task count stays at 1.
    EXPECT_THROW(encoder.RemoveTask(0), EEngineError);
    EXPECT_EQ(encoder.taskCount(), 1);
    encoder.stopTasks(true);
    // Stopping delivers exactly one final report, and afterwards clearing is allowed again.
    EXPECT_EQ(log.finalReports(), 1);
    encoder.ClearTasks();
    EXPECT_EQ(encoder.taskCount(), 0);
}

// Run by a copy of this program: holds a long task until it is killed.
TEST(EncoderChild, HoldsALongTaskUntilKilled) {
    const QString output = qEnvironmentVariable(ChildOutputVariable);
    // Without the variable this test does nothing, so a normal run of the whole suite skips it.
    if (output.isEmpty())
        GTEST_SKIP() << "only runs inside EncoderTest.KillingTheProgramLeavesNoFfmpegBehind";
    TFFEncoder encoder;
    ASSERT_TRUE(encoder.loadLibraries(realFfmpegFolder()));
    const int t = encoder.AddTask(media::h264Aac10s(), inputOptions(" -re"));
    ASSERT_GE(t, 0);
    ASSERT_EQ(encoder.SetOutput(t, output, outputOptions(" -y -c:v libx264 -preset ultrafast")), 0);
    EventLog log(encoder);
    encoder.StartTask(1);
    // The child waits for the first progress report, so its ffmpeg is surely running before it
    // tells the parent.
    ASSERT_TRUE(media::waitUntil([&] { return !log.progress.empty(); }, 20000));
    std::printf("RUNNING\n");
    // Standard output is a pipe to the parent, and so is fully buffered; without the flush the
    // parent would not see RUNNING.
    std::fflush(stdout);
    // The condition is never true, so the child just waits up to a minute, long enough for the
    // parent to kill it first.
    media::waitUntil([] { return false; }, 60000);
}

TEST_F(EncoderTest, KillingTheProgramLeavesNoFfmpegBehind) {
    media::h264Aac10s(); // made here, not in the child
    const QString output = dir + "/held-by-killed-program.mp4";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(ChildOutputVariable, output);
    child.setProcessEnvironment(env);
    // The child is this same test program, filtered to run only the child test, with the output
    // path passed in its environment.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=EncoderChild.HoldsALongTaskUntilKilled"});
    ASSERT_TRUE(media::waitUntil(
        [&] {
            // The wait also ends if the child exits, and the next assertion then fails at once
            // instead of after the full 30 seconds.
            return child.readAllStandardOutput().contains("RUNNING") || child.state() == QProcess::NotRunning;
        },
        30000));
    ASSERT_EQ(child.state(), QProcess::Running);
    const QString written = dir + "/.held-by-killed-program.krv-"; // its temporary name
    // Exactly one process carries the child's temporary output name, so there is precisely one
    // ffmpeg to watch.
    ASSERT_EQ(processesWithArgument(written).size(), 1u) << "the child's ffmpeg runs";

    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(10000));
    // Up to five seconds are allowed for the orphaned ffmpeg to exit after its parent dies.
    EXPECT_TRUE(media::waitUntil([&] { return processesWithArgument(written).empty(); }, 5000))
        << "an ffmpeg outlived the program";
}
