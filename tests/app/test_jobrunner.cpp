// The job runner: progress arithmetic, the shared progress dialog, the audio
// editor's dialog, and whole jobs run by the real ffmpeg through a
// workspace's encoder.
#include "app/libraries.h"
#include "common/timeleft.h"
#include "common/ui/jobrunner.h"
#include "common/ui/processingdialog.h"
#include "common/ui/progressdialog.h"
#include "engine/encoder.h"
#include "support/media.h"
#include "support/scriptedui.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// --- progress arithmetic -----------------------------------------------------

TEST(ProgressArithmetic, TaskPercent) {
    // Each row is an output position and the expected length in the same unit. The ten-hour row
    // makes that unit microseconds: 36'000'000'000 over 36,000 s is 1,000,000 per second. That row
    // also holds values past the 32-bit range, so the arithmetic has to stay in 64 bits.
    struct Row {
        qint64 current, total;
        int percent;
    };
    // Rounding goes to the nearest whole percent, with ties going to the even neighbour. For
    // example, 500'000 of 100'000'000 is 0.5 % and gives 0, and 1'500'000 of 100'000'000 is 1.5 %
    // and gives 2. Results stay within 0..100: 105 % shows as 100 and a negative position as 0. A
    // length of zero or below gives 0 instead of dividing.
    const Row rows[] = {
        {2'500'000, 10'000'000, 25},
        {0, 10'000'000, 0},
        {10'000'000, 10'000'000, 100},
        {1'500'000, 200'000'000, 1},          // 0.75 rounds up
        {1'250'000, 100'000'000, 1},          // 1.25 rounds down
        {2'500'000, 200'000'000, 1},          // 1.25
        {5'000'000, 400'000'000, 1},          // 1.25
        {500'000, 100'000'000, 0},            // 0.5 goes to the even 0
        {1'500'000, 100'000'000, 2},          // 1.5 goes to the even 2
        {36'000'000'000, 72'000'000'000, 50}, // ten hours of a twenty-hour output
        {10'500'000, 10'000'000, 100},        // ran past the expected length
        {-40'000, 10'000'000, 0},             // a negative start time
        {5'000'000, 0, 0},                    // empty length: no division
        {5'000'000, -1, 0},                   // unknown length
    };
    // The streamed text names the row that failed, since the loop otherwise reports only the
    // values.
    for (const Row& r : rows)
        EXPECT_EQ(taskPercentOf(r.current, r.total), r.percent) << r.current << " of " << r.total;
}

TEST(ProgressArithmetic, OverallPercent) {
    struct Row {
        // Percents for the tasks reported so far; the divisor is taskCount, not the size of this
        // vector.
        QVector<int> percents;
        int taskCount;
        int position;
    };
    const Row rows[] = {
        {{25}, 1, 25},
        {{100, 50, 0}, 3, 50},
        {{1, 2}, 2, 2}, // 1.5 -> 2
        {{1, 0}, 2, 0}, // 0.5 -> 0
        {{3, 0}, 2, 2}, // 1.5 -> 2
        {{5, 0}, 2, 2}, // 2.5 -> 2
        {{100, 100, 100}, 3, 100},
        {{}, 0, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(overallPercentOf(r.percents, r.taskCount), r.position) << r.percents.size() << " tasks";
}

// --- the shared progress dialog ------------------------------------------------

TEST(ProgressDialog, LooksAndCancelKeys) {
    // The dialog is built at a fixed size (minimum equals maximum) with no close or minimize
    // button. Cancel is the only way out a user has.
    Tbatchaudioc dialog;
    EXPECT_EQ(dialog.size(), QSize(350, 112));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(dialog.Label1->objectName(), "Label1");
    EXPECT_EQ(dialog.progresstotal->objectName(), "progresstotal");
    EXPECT_EQ(dialog.Button1->objectName(), "Button1");
    EXPECT_EQ(dialog.Button1->text(), "Cancel");
    EXPECT_EQ(dialog.progresstotal->maximum(), 100);

    int cancels = 0;
    // Counts cancelClicked emissions, so each step below can tell a real Cancel apart from a plain
    // close.
    QObject::connect(&dialog, &Tbatchaudioc::cancelClicked, [&] { ++cancels; });

    dialog.progresstotal->setValue(40);
    dialog.show();
    // Showing the dialog resets a stale bar value left from an earlier run, here 40, back to 0.
    EXPECT_EQ(dialog.progresstotal->value(), 0) << "showing sets the bar to 0";

    // Escape emits cancelClicked but leaves the dialog visible. Closing is left to whoever handles
    // the signal.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(dialog.isVisible()) << "Cancel decides what closes; Escape alone does not";
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    EXPECT_EQ(cancels, 2);

    // With Cancel disabled, Escape emits nothing either, so a stage that cannot be cancelled stays
    // uninterrupted.
    dialog.Button1->setEnabled(false);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(cancels, 2) << "a disabled Cancel ignores Escape";

    // closeDialog hides the dialog without counting as a Cancel, so the job's end path does not
    // look like a user abort.
    dialog.closeDialog();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(cancels, 2) << "closing from program code is not a Cancel";
}

// The bar shows its percentage; the time line the running time and, once
// the sample is fair, the time left; emptying a folder estimates nothing.
TEST(ProgressDialog, FiguresFollowTheBar) {
    Tbatchaudioc dialog;
    dialog.show();
    // restartFigures sets the running-time baseline, so the time line starts from 0:00.
    dialog.restartFigures();
    dialog.setTaskText("2 of 7: clip.mp4");
    EXPECT_EQ(dialog.labelTask->text(), "2 of 7: clip.mp4");
    EXPECT_EQ(dialog.labelTime->text(), "0:00 running");
    dialog.progresstotal->setValue(40);
    EXPECT_EQ(dialog.progresstotal->text(), "40 %");
    EXPECT_EQ(dialog.labelTime->text(), "0:00 running") << "no estimate within the first second";
    // After about 1.1 s at 50 % the elapsed sample is long enough for an estimate of the time
    // left. The next step shows that 1 % within 5 s is still too small a sample.
    QTest::qWait(1100);
    dialog.progresstotal->setValue(50);
    EXPECT_EQ(dialog.labelTime->text(), "0:01 running, 2 s left");
    dialog.progresstotal->setValue(1);
    EXPECT_EQ(dialog.labelTime->text(), "0:01 running") << "1 % within 5 s is no fair sample";
    // The speed is shown with one decimal, so 2.46 appears as 2.5x. A speed of 0 removes the speed
    // part of the line.
    dialog.setSpeed(2.46);
    EXPECT_EQ(dialog.labelTime->text(), "0:01 running, 2.5x real time");
    dialog.setSpeed(0);
    EXPECT_EQ(dialog.labelTime->text(), "0:01 running") << "several tasks at once: no speed";
    dialog.setSpeed(3);
    // restartFigures clears a speed left from an earlier run as well as the clock.
    dialog.restartFigures();
    EXPECT_EQ(dialog.labelTime->text(), "0:00 running") << "a new run starts without a speed";

    // The same dialog also serves as a FolderProgress. Once begin and step are used, both the time
    // line and the task line are emptied, because a folder walk has no length to estimate from.
    FolderProgress& progress = dialog;
    progress.begin("Deleting");
    progress.step();
    EXPECT_EQ(dialog.labelTime->text(), "");
    EXPECT_EQ(dialog.labelTask->text(), "");
    dialog.closeDialog();
}

TEST(ProgressDialog, RunningTaskLine) {
    struct Row {
        QList<int> running;
        int count;
        QString text;
    } rows[] = {
        {{1}, 7, "2 of 7: clip.mp4"},
        {{0, 1, 2}, 7, "1 of 7: clip.mp4 and 2 more"},
        {{}, 7, ""},
        {{0}, 1, ""},
    };
    // Task indices are zero-based, so running index 1 of 7 reads "2 of 7". Several running tasks
    // name the first one and count the others. No running task, or a job of only one task, gives
    // an empty line.
    for (const Row& r : rows)
        EXPECT_EQ(runningTaskText(r.running, r.count, "clip.mp4"), r.text) << r.text.toStdString();
}

TEST(ProgressDialog, FolderProgress) {
    Tbatchaudioc dialog;
    // The button and bar are set to non-default values first, so the checks below prove that begin
    // resets them.
    dialog.Button1->setEnabled(true);
    dialog.progresstotal->setValue(70);
    dialog.show();

    FolderProgress& progress = dialog;
    // begin puts its text in the caption, zeroes the bar and disables Cancel, because a folder
    // walk cannot be cancelled.
    progress.begin("Gather Images Information");
    EXPECT_EQ(dialog.Label1->text(), "Gather Images Information");
    EXPECT_EQ(dialog.progresstotal->value(), 0);
    EXPECT_FALSE(dialog.Button1->isEnabled());

    // Each step adds one. The hundredth step wraps the bar back to 0 instead of sticking at 100,
    // so an unknown number of files keeps the bar moving.
    for (int i = 0; i < 99; ++i)
        progress.step();
    EXPECT_EQ(dialog.progresstotal->value(), 99);
    progress.step();
    EXPECT_EQ(dialog.progresstotal->value(), 0) << "reaching 100 starts over";
    progress.step();
    EXPECT_EQ(dialog.progresstotal->value(), 1);

    // end closes the dialog the walk used.
    progress.end();
    EXPECT_FALSE(dialog.isVisible());
}

// --- the audio editor's dialog -----------------------------------------------

TEST(ProcessingDialog, BlockProgressCancelAndIdle) {
    Tprocessing2 dialog;
    EXPECT_EQ(dialog.windowTitle(), "Processing...");
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(dialog.ProgressBar1->objectName(), "ProgressBar1");
    EXPECT_EQ(dialog.Button1->text(), "Cancel");
    // The 1 ms timer is what polls editorBusy, so it clears a pending abort and closes the dialog
    // almost as soon as the editor goes idle.
    EXPECT_EQ(dialog.Timer1->interval(), 1);

    bool busy = true;
    int aborts = 0;
    // The editor is stood in for by two callbacks, so the test controls when it is busy and counts
    // how often an abort is asked for.
    dialog.editorBusy = [&] { return busy; };
    dialog.abortOperation = [&] { ++aborts; };

    // blockProgress shows the dialog modeless, so the editor keeps running its own loop, and sets
    // the bar to the given value.
    dialog.blockProgress(30);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(dialog.ProgressBar1->value(), 30);
    EXPECT_EQ(aborts, 0);

    // Cancel only records the request and hides the dialog. The abort itself waits for the next
    // progress report.
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    EXPECT_TRUE(dialog.abortRequested);
    EXPECT_FALSE(dialog.isVisible());

    // A report arriving while an abort is pending calls abortOperation instead of updating the
    // bar, which is why the bar still reads 30 and the dialog stays hidden.
    dialog.blockProgress(40);
    EXPECT_EQ(aborts, 1) << "the next report aborts the operation";
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.ProgressBar1->value(), 30);

    // While the editor works the abort stays pending; once it is idle the
    // timer clears it.
    QTest::qWait(20);
    // The flag survives while the editor reports busy. Only after busy turns false can the timer
    // clear it, within the 5 s wait.
    EXPECT_TRUE(dialog.abortRequested);
    busy = false;
    EXPECT_TRUE(media::waitUntil([&] { return !dialog.abortRequested; }, 5000));

    // A shown dialog closes by itself once the editor is idle.
    busy = true;
    // A dialog still showing when the editor goes idle is closed by the same timer, with no Cancel
    // involved.
    dialog.blockProgress(10);
    EXPECT_TRUE(dialog.isVisible());
    busy = false;
    EXPECT_TRUE(media::waitUntil([&] { return !dialog.isVisible(); }, 5000));
}

// --- whole jobs ----------------------------------------------------------------

// Watches the progress dialog while its modal loop runs (the test's own
// event loop is stopped inside it then) and may act on it.
class DialogWatch {
public:
    // The QTimer fires every 5 ms, and its events are still delivered inside the job's nested
    // modal loop. This is the only way the test can look at the dialog while runJob is blocked.
    // The timer is a member, so destroying the watch stops the polling.
    DialogWatch(Tbatchaudioc* dialog, std::function<void(DialogWatch&)> act = {})
        : dialog_(dialog), act_(std::move(act)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }
    void poll() {
        if (dialog_->isVisible()) {
            // Caption, modality and Cancel state are captured once, on the first poll that finds
            // the dialog visible, because later polls may see them changed or the dialog gone.
            if (!seen) {
                seen = true;
                caption = dialog_->Label1->text();
                modal = QApplication::activeModalWidget() == dialog_;
                cancelEnabled = dialog_->Button1->isEnabled();
            }
            // Keeps the highest bar value seen, since the bar may be reset before the test body
            // runs again.
            maxBar = std::max(maxBar, dialog_->progresstotal->value());
            // The optional action runs on every visible poll. It has to guard itself to act only
            // once, as the Cancel test does with its clicked flag.
            if (act_)
                act_(*this);
        }
    }

    // Stays false when the job never showed its dialog, which the rejection and build-failure
    // tests rely on.
    bool seen = false;
    bool modal = false;
    bool cancelEnabled = false;
    QString caption;
    int maxBar = 0;

private:
    // Not owned; the fixture's dialog outlives every watch made in a test body.
    Tbatchaudioc* dialog_;
    std::function<void(DialogWatch&)> act_;
    QTimer timer_;
};

// Each test gets an encoder with the real libraries loaded, a runner wired to the fixture's
// dialog, and a job tagged "ffcut" whose catch-all flag is true. The caption and end action are
// fixed so the tests can check them.
class JobTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the libraries no job can start, so the test stops here and shows the encoder's
        // own error.
        ASSERT_TRUE(encoder.loadLibraries(defaultLibraryFolders().primary))
            << encoder.lastError().toStdString();
        runner.setDialog(dialog);
        // The job is handed both timers. runJob watches startTimer to learn when the start handler
        // has finished.
        job = std::make_unique<Job>(runner, Job::Setup{"ffcut", &encoder, true, 2}, &startTimer, &endTimer);
        job->caption = [] { return QStringLiteral("Cut video......"); };
        job->endAction = [this] { ++endActions; };
        // Counts every progress report across the whole test. The Cancel test resets it before
        // each run.
        QObject::connect(&encoder, &TFFEncoder::OnProgress, [this] { ++progressReports; });
        out = media::tempDir();
    }
    // Stops whatever is still running, so a cancelled or timed-out task does not outlive the
    // encoder.
    void TearDown() override { encoder.stopTasks(true); }

    // Queues one task per (source, output options, output name).
    struct TaskSpec {
        QString source;
        QString inputOptions;
        QString outputOptions;
        QString output;
    };
    // The callback records the task count on entry, to prove the job cleared earlier tasks before
    // building. It adds one task per spec and gives up at the first negative index from adding a
    // source or setting an output. Remaining specs are then left unqueued.
    std::function<bool(TFFEncoder&)> buildTasks(const QList<TaskSpec>& specs) {
        return [this, specs](TFFEncoder& encoder) {
            tasksAtBuild = encoder.taskCount();
            for (const TaskSpec& spec : specs) {
                const int t = addTaskOrReport(encoder, spec.source, spec.inputOptions);
                if (t < 0)
                    return false;
                TOutputOptions o;
                // The options object is cleared before use, so only the spec's output options
                // reach the task.
                o.clear();
                o.options = spec.outputOptions;
                if (setOutputOrReport(encoder, t, spec.output, o) < 0)
                    return false;
            }
            return true;
        };
    }

    // Starts the job and returns once its start timer handler is done (the
    // modal dialog closed, or nothing was started).
    void runJob() {
        // The lambda captures the local flag by reference, so the connection is removed before
        // returning. A later start would otherwise write to a dead stack variable.
        bool returned = false;
        const auto connection =
            QObject::connect(&startTimer, &QTimer::timeout, job.get(), [&] { returned = true; });
        job->start();
        // A 60 s limit, because real ffmpeg conversions run inside the modal loop that this waits
        // for.
        EXPECT_TRUE(media::waitUntil([&] { return returned; }, 60000));
        QObject::disconnect(connection);
    }
    // startsWith is used because failure counts and length warnings follow the first line of the
    // end message.
    bool waitForEndMessage() {
        return media::waitUntil(
            [&] {
                const QStringList texts = ui.messageTexts();
                return std::any_of(texts.begin(), texts.end(),
                                   [](const QString& t) { return t.startsWith("Process is finished!"); });
            },
            5000);
    }

    ScriptedUi ui;
    // The runner gets the state by reference, so tests read and set its fields directly.
    JobState state;
    JobRunner runner{state};
    Tbatchaudioc dialog_;
    Tbatchaudioc* dialog = &dialog_;
    TFFEncoder encoder;
    // A second encoder for jobs built inside a test body, keeping their tasks apart from the
    // fixture job's encoder.
    TFFEncoder otherEncoder;
    QTimer startTimer;
    QTimer endTimer;
    std::unique_ptr<Job> job;
    QString out;
    int endActions = 0;
    int progressReports = 0;
    // -1 until a build callback runs, so a job that never called build is visible.
    int tasksAtBuild = -1;
};

// One real two-second conversion run from start to end message, checking the dialog, the job state
// and the end report.
TEST_F(JobTest, RunsToTheEndMessage) {
    const QString output = out + "/cut.mp4";
    job->build = buildTasks({{media::h264Aac(), "", " -y", output}});
    DialogWatch watch(dialog);
    // ffmpeg's own speed, for the one task running, follows the times.
    QStringList speedLines;
    // The dialog is the context object, so the lambda runs after the dialog's own handling of the
    // same report has updated the time line. The check at 358 depends on that.
    QObject::connect(&encoder, &TFFEncoder::OnProgress, dialog, [&](QObject*, PProgressInfo info) {
        if (info && info->speed > 0)
            speedLines << dialog->labelTime->text() + " | " + speedText(info->speed);
    });
    runJob();
    ASSERT_FALSE(speedLines.isEmpty()) << "ffmpeg reports its speed";
    for (const QString& line : speedLines) {
        const QStringList parts = line.split(" | ");
        // With a single task running, the time line ends with ffmpeg's speed exactly as speedText
        // formats it.
        EXPECT_TRUE(parts[0].endsWith(", " + parts[1])) << line.toStdString();
    }

    EXPECT_TRUE(watch.seen);
    EXPECT_TRUE(watch.modal);
    EXPECT_TRUE(watch.cancelEnabled);
    EXPECT_EQ(watch.caption, "Cut video......");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(state.activeJob, "ffcut");
    EXPECT_FALSE(state.cancelRequested);
    // One task gives a one-element percent list, which ends at 100 along with the bar.
    EXPECT_EQ(state.taskPercent.size(), 1);
    EXPECT_EQ(state.taskPercent.value(0), 100);
    EXPECT_EQ(dialog->progresstotal->value(), 100);

    ASSERT_TRUE(waitForEndMessage());
    ASSERT_EQ(ui.messages().size(), 1);
    const UiCall end = ui.messages().first();
    EXPECT_EQ(end.caption, "");
    // The end message has no caption and a warning icon even when everything succeeded.
    EXPECT_EQ(end.icon, MsgIcon::Warning);
    EXPECT_EQ(end.text, "Process is finished!");
    // The box names the file written and offers its folder.
    EXPECT_TRUE(end.isReport);
    // Paths are compared absolute because the message names the written file and its folder that
    // way.
    EXPECT_EQ(end.informativeText, QFileInfo(output).absoluteFilePath());
    EXPECT_EQ(end.openFolder, QFileInfo(out).absoluteFilePath());
    EXPECT_EQ(endActions, 1);
    EXPECT_NEAR(media::probeDuration(output), 2.0, 0.2);
}

// Open Folder opens the folder of what was written; OK opens nothing.
TEST_F(JobTest, OpenFolderOpensTheOutputsFolder) {
    const QString output = out + "/cut.mp4";
    // Runs twice with the same output. The scripted answer decides whether the Open Folder button
    // is pressed, and -t 0.5 keeps each conversion short.
    for (bool press : {true, false}) {
        ui.clear();
        ui.openFolderAnswers.enqueue(press);
        job->build = buildTasks({{media::h264Aac(), "", " -y -t 0.5", output}});
        runJob();
        ASSERT_TRUE(waitForEndMessage());
        QList<QUrl> opened;
        // Only "url" calls count, as they are the ones that open a location.
        for (const UiCall& c : ui.calls)
            if (c.kind == "url")
                opened << c.url;
        if (press)
            EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(QFileInfo(out).absoluteFilePath())});
        else
            EXPECT_TRUE(opened.isEmpty());
    }
}

TEST(EndOfJob, NamesWhatWasWritten) {
    const QString dir = media::tempDir();
    const QString sub = dir + "/sub";
    ASSERT_TRUE(QDir().mkpath(sub));
    // The outputs are created empty on disk, so each row refers to real files and folders.
    for (const QString& f : {dir + "/a.mp4", dir + "/b.mp4", sub + "/c.mp4"}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The rows show the rules: duplicates collapse to one name, and two files in one folder are
    // named by that folder. Files in different folders list each folder on its own line, and the
    // first folder becomes the one offered. A printf-style pattern stands for its folder, and no
    // outputs give empty text and an empty folder.
    struct Row {
        QStringList outputs;
        QString text;
        QString folder;
    } rows[] = {
        {{}, "", ""},
        {{dir + "/a.mp4"}, dir + "/a.mp4", dir},
        {{dir + "/a.mp4", dir + "/a.mp4"}, dir + "/a.mp4", dir},
        {{dir + "/a.mp4", dir + "/b.mp4"}, dir, dir},
        {{sub + "/c.mp4", dir + "/a.mp4"}, sub + "\n" + dir, sub},
        {{dir + "/img%d.png"}, dir, dir}, // a pattern stands for its folder
        {{sub}, sub, sub},                // a folder stands for itself
    };
    for (const Row& row : rows) {
        // Starts with a non-empty value, so the empty row proves the function always writes the
        // folder.
        QString folder = "unchanged";
        EXPECT_EQ(writtenOutputsText(row.outputs, folder), row.text) << row.outputs.join(',').toStdString();
        EXPECT_EQ(folder, row.folder) << row.outputs.join(',').toStdString();
    }
}

TEST_F(JobTest, FailedTaskIsReportedAndTheJobStillEnds) {
    const QString good = out + "/good.mp4";
    // The first task names an encoder ffmpeg does not have, so it fails while the second, valid
    // task must still run.
    job->build = buildTasks({{media::h264Aac(), "", " -y -c:v no_such_encoder", out + "/bad.mp4"},
                             {media::h264Aac(), "", " -y", good}});
    DialogWatch watch(dialog);
    runJob();
    ASSERT_TRUE(waitForEndMessage());

    const QList<UiCall> messages = ui.messages();
    ASSERT_EQ(messages.size(), 2) << ui.messageTexts().join(" | ").toStdString();
    EXPECT_FALSE(messages[0].text.isEmpty());
    // The failure report comes first, under the application's caption with a warning icon. Its
    // text names the output and carries ffmpeg's complaint.
    EXPECT_EQ(messages[0].caption, "Korvanta");
    EXPECT_EQ(messages[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(messages[0].text.startsWith("Writing bad.mp4 from ")) << messages[0].text.toStdString();
    EXPECT_TRUE(messages[0].text.contains("no_such_encoder")) << messages[0].text.toStdString();
    // ffmpeg's own words and the command behind Show Details.
    EXPECT_TRUE(messages[0].isReport);
    EXPECT_TRUE(messages[0].detailedText.startsWith("ffmpeg's output (last lines):\n"))
        << messages[0].detailedText.toStdString();
    EXPECT_TRUE(messages[0].detailedText.contains("no_such_encoder"));
    // section takes everything after the "\n\nCommand:\n" separator, which is the command line
    // shown under Show Details.
    const QString command = messages[0].detailedText.section("\n\nCommand:\n", 1);
    EXPECT_TRUE(command.startsWith(TFFEncoder::ffmpegPath() + " ")) << messages[0].detailedText.toStdString();
    EXPECT_TRUE(command.contains(" -c:v no_such_encoder ")) << command.toStdString();
    // The end message adds the failure count on its second line.
    EXPECT_EQ(messages[1].text, "Process is finished!\n1 of 2 tasks failed.");
    // Only the file written is named.
    EXPECT_EQ(messages[1].informativeText, QFileInfo(good).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(good).size() > 0) << "the other task went on";
    EXPECT_EQ(endActions, 1);
}

// A source whose index promises 20 s while its data ends after about a
// quarter: converted whole, the task finishes, the file is kept, and the
// end message says how long it is and how long it should have been.
TEST_F(JobTest, ShortOutputEndsWithAWarningNamingTheFileAndBothLengths) {
    // The fixture is a 20 s, 160x120 test pattern at 25 fps with a keyframe every 25 frames.
    // Cutting the copy to a quarter of its bytes keeps the header's 20 s while the data runs out
    // well before that.
    const QString full =
        media::fixture("h264_20s_160x120.mkv", {"-f", "lavfi", "-i", "testsrc=d=20:s=160x120:r=25", "-c:v",
                                                "libx264", "-preset", "ultrafast", "-g", "25"});
    ASSERT_FALSE(full.isEmpty());
    const QString truncated = out + "/truncated.mkv";
    ASSERT_TRUE(QFile::copy(full, truncated));
    QFile file(truncated);
    ASSERT_TRUE(file.resize(file.size() / 4));
    const QString output = out + "/whole.mp4";
    job->build = buildTasks({{truncated, "", " -y -c:v libx264 -preset ultrafast", output}});
    runJob();
    ASSERT_TRUE(waitForEndMessage());

    ASSERT_EQ(ui.messages().size(), 1) << ui.messageTexts().join(" | ").toStdString();
    const UiCall end = ui.messages().first();
    // Lengths are written as HH:MM:SS.mmm, and the captured group takes the single seconds digit
    // and milliseconds. The pattern thus already requires a written length under ten seconds.
    const QRegularExpression expected(
        "^Process is finished!\\nwhole\\.mp4 is 00:00:0(\\d\\.\\d{3}) long; 00:00:20\\.000 was expected\\. "
        "The source may be damaged or shorter than it says\\.$");
    const QRegularExpressionMatch m = expected.match(end.text);
    ASSERT_TRUE(m.hasMatch()) << end.text.toStdString();
    EXPECT_EQ(end.icon, MsgIcon::Warning);
    const double written = m.captured(1).toDouble();
    // The 0.3 s tolerance allows for the difference between the message's figure and what a probe
    // of the kept file measures.
    EXPECT_NEAR(media::probeDuration(output), written, 0.3) << "the file is kept as written";
    EXPECT_LT(written, 10.0);
}

// Warnings come one per line after the first line, and a failure count, when non-zero, comes last.
// A job with neither reads just "Process is finished!".
TEST(EndOfJob, SaysWhatDidNotGoAsAsked) {
    const struct {
        int failed;
        int total;
        QStringList warnings;
        const char* text;
    } rows[] = {
        {0, 1, {}, "Process is finished!"},
        {0, 80, {}, "Process is finished!"},
        {1, 1, {}, "Process is finished!\n1 of 1 tasks failed."},
        {3, 80, {}, "Process is finished!\n3 of 80 tasks failed."},
        {0, 2, {"a.mp4 is short", "b.mp4 is short"}, "Process is finished!\na.mp4 is short\nb.mp4 is short"},
        {1, 2, {"a.mp4 is short"}, "Process is finished!\na.mp4 is short\n1 of 2 tasks failed."},
    };
    for (const auto& row : rows)
        EXPECT_EQ(endOfJobText(row.failed, row.total, row.warnings), QString::fromUtf8(row.text)) << row.text;
}

TEST_F(JobTest, CancelClosesTheDialogWithoutEndMessage) {
    // Button and Escape are the two ways to Cancel.
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Escape" : "Button1");
        ui.clear();
        // -re reads the ten-second clip at its own pace: long enough to cancel.
        job->build = buildTasks({{media::h264Aac10s(), " -re", " -y", out + "/long.mp4"}});
        bool clicked = false;
        // The click waits for the first progress report, so Cancel hits a running encoder rather
        // than the moment before it starts. The flag keeps later polls from clicking again.
        DialogWatch watch(dialog, [&](DialogWatch&) {
            if (clicked || progressReports == 0)
                return;
            clicked = true;
            if (byEscape)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                dialog->Button1->click();
        });
        // The counter is reset, or a report from the previous loop pass would make the watch click
        // at once.
        progressReports = 0;
        runJob();

        EXPECT_TRUE(clicked);
        EXPECT_TRUE(watch.seen);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(state.cancelRequested);
        // Cancel must have stopped the encoder before runJob returns, not merely closed the
        // dialog.
        EXPECT_FALSE(encoder.isWorking());
        // The end timer would have fired within milliseconds.
        QTest::qWait(100);
        EXPECT_FALSE(ui.messageTexts().contains("Process is finished!"))
            << ui.messageTexts().join(" | ").toStdString();
        // A cancelled job never runs its end action.
        EXPECT_EQ(endActions, 0);
    }
}

TEST_F(JobTest, NextStartClearsTheOldTasks) {
    job->build = buildTasks(
        {{media::h264Aac(), "", " -y", out + "/a.mp4"}, {media::h264Aac(), "", " -y", out + "/b.mp4"}});
    DialogWatch first(dialog);
    runJob();
    ASSERT_TRUE(waitForEndMessage());
    // Finished tasks are left in the encoder until the next start, so the count is still 2 here.
    EXPECT_EQ(encoder.taskCount(), 2) << "finished tasks stay queued until the next start";

    ui.clear();
    const QString third = out + "/c.mp4";
    job->build = buildTasks({{media::h264Aac(), "", " -y", third}});
    DialogWatch second(dialog);
    runJob();
    ASSERT_TRUE(waitForEndMessage());

    // tasksAtBuild is read on entry to the build callback. A value of 0 proves the two old tasks
    // were cleared before the new one was queued.
    EXPECT_EQ(tasksAtBuild, 0) << "the old tasks were cleared before building";
    EXPECT_EQ(encoder.taskCount(), 1);
    // The per-task percents are rebuilt for the new job, one entry per task.
    EXPECT_EQ(state.taskPercent.size(), 1);
    EXPECT_TRUE(QFileInfo(third).size() > 0);
}

TEST_F(JobTest, RejectedOutputThenTheNextStartWorks) {
    // An output extension that no format matches, so setting the output fails and the job is
    // refused before any dialog.
    job->build = buildTasks({{media::h264Aac(), "", " -y", out + "/clip.notaformat"}});
    DialogWatch refused(dialog);
    runJob();

    EXPECT_FALSE(refused.seen) << "no dialog for a job that did not start";
    ASSERT_EQ(ui.messages().size(), 1);
    const UiCall m = ui.messages().first();
    EXPECT_TRUE(m.text.startsWith("Cannot do convert, error: "));
    // The message must carry more than its prefix, that is, the engine's own reason.
    EXPECT_GT(m.text.size(), QString("Cannot do convert, error: ").size()) << "the engine's reason follows";
    EXPECT_EQ(m.caption, "Error");
    EXPECT_EQ(m.icon, MsgIcon::Error);
    EXPECT_EQ(encoder.taskCount(), 0) << "the task was removed";
    // The short wait would catch a stray second message, such as an end message for the refused
    // job.
    QTest::qWait(50);
    EXPECT_EQ(ui.messages().size(), 1);

    ui.clear();
    // A valid job right after the refusal must start normally, with its dialog and a single end
    // message.
    job->build = buildTasks({{media::h264Aac(), "", " -y", out + "/ok.mp4"}});
    DialogWatch next(dialog);
    runJob();
    EXPECT_TRUE(next.seen);
    ASSERT_TRUE(waitForEndMessage());
    EXPECT_EQ(ui.messages().size(), 1);
}

TEST_F(JobTest, BuildFailuresStartNothing) {
    struct Row {
        const char* what;
        bool catchAll;
        std::function<bool(TFFEncoder&)> build;
        QString text;
        QString caption;
    };
    // The rows cover a source path that does not exist, an engine error thrown while the catch-all
    // is on, which gives a generic message, and a std::runtime_error thrown with the catch-all
    // off. In that last case the exception's own text is shown under the application's caption.
    const Row rows[] = {
        {"missing source", true,
         [](TFFEncoder& e) { return addTaskOrReport(e, media::tempDir() + "/missing.mp4", "") >= 0; },
         "Add source file error! ", "Error"},
        {"exception under the catch-all", true,
         [](TFFEncoder&) -> bool { throw EEngineError("Cannot ClearTasks while working."); },
         "Process Error! Please try again!", "Error"},
        {"exception without a catch-all", false,
         [](TFFEncoder&) -> bool { throw std::runtime_error("List index out of bounds (3)"); },
         "List index out of bounds (3)", "Korvanta"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ui.clear();
        QTimer start, end;
        // A separate job on the second encoder with its own timers, so each row starts with
        // nothing queued.
        Job other(runner, Job::Setup{"ffbatch", &otherEncoder, row.catchAll, 2}, &start, &end);
        other.build = row.build;
        DialogWatch watch(dialog);
        other.start();
        // Waits for the first UI call, then 50 ms more, so a second unexpected message would still
        // be counted.
        ASSERT_TRUE(media::waitUntil([&] { return !ui.calls.isEmpty(); }, 10000));
        QTest::qWait(50);

        EXPECT_FALSE(watch.seen);
        ASSERT_EQ(ui.messages().size(), 1) << ui.messageTexts().join(" | ").toStdString();
        EXPECT_EQ(ui.messages().first().text, row.text);
        EXPECT_EQ(ui.messages().first().caption, row.caption);
        EXPECT_EQ(ui.messages().first().icon, MsgIcon::Error);
        EXPECT_EQ(otherEncoder.taskCount(), 0);
    }
}

// Three tasks are queued but never started, and reports are emitted by hand. The bar is the
// rounded average: task 0 at 100 % gives 100/3 = 33, then task 1 at 50 % gives 150/3 = 50. Task 2
// at 0 % leaves it at 50.
TEST_F(JobTest, ProgressReportsMoveTheBar) {
    // Three queued tasks, never started: the reports are fed by hand.
    job->build = buildTasks({{media::h264Aac(), "", " -y", out + "/1.mp4"},
                             {media::h264Aac(), "", " -y", out + "/2.mp4"},
                             {media::h264Aac(), "", " -y", out + "/3.mp4"}});
    ASSERT_TRUE(job->build(encoder));
    // The percents are set by hand because the start path that would size them is skipped here.
    state.taskPercent = {0, 0, 0};

    auto report = [&](int task, qint64 current, qint64 total) {
        TProgressInfo info;
        info.taskIndex = task;
        info.currentTime = current;
        info.totalTime = total;
        emit encoder.OnProgress(&encoder, &info);
        return dialog->progresstotal->value();
    };
    EXPECT_EQ(report(0, 10'000'000, 10'000'000), 33);
    EXPECT_EQ(report(1, 5'000'000, 10'000'000), 50);
    EXPECT_EQ(report(2, 0, 10'000'000), 50);
    // Index 7 is past the three tasks, so the report is dropped without touching the list.
    EXPECT_EQ(report(7, 10'000'000, 10'000'000), 50) << "a report for an unknown task changes nothing";
    // A zero length is ignored rather than setting task 2's percent, so it stays 0.
    EXPECT_EQ(report(2, 1'000'000, 0), 50) << "no length: no division";
    EXPECT_EQ(state.taskPercent, QVector<int>({100, 50, 0}));
}

TEST_F(JobTest, CancelOfAPreparationStageClosesTheDialog) {
    // A tag registered with a null argument and made active, so the dialog belongs to a
    // preparation stage rather than an encoder.
    runner.registerTag("ffvcl-pre", nullptr);
    state.activeJob = "ffvcl-pre";
    state.cancelRequested = false;
    // The click is queued 20 ms ahead because showDialogModal does not return until the dialog
    // closes.
    QTimer::singleShot(20, dialog, [this] { dialog->Button1->click(); });
    runner.showDialogModal("Prepare......");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(state.cancelRequested);
}

} // namespace
