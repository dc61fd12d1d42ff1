/*
 * Runs an encoder's queued tasks inside a local event loop and turns the encoder's signals into
 * progress and messages on stderr. OnProgress feeds ProgressLine for each task, and OnTerminate
 * counts finished tasks and names failures. A terminate report with a negative task index is the
 * final one and ends the loop. An interrupt asks the encoder to stop every task, and the loop
 * still waits for that final report. The exit status is chosen after the loop, and an interrupt
 * takes precedence over failures.
 */
#include "cli/taskrun.h"

#include "cli/cliargs.h"
#include "cli/interrupts.h"
#include "cli/stderrui.h"
#include "engine/encoder.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QVector>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// Clamped to 0 to 100: a total of zero or less gives 0, and 150 of 100 gives 100.
int percentOf(qint64 current, qint64 total) {
    if (total <= 0)
        return 0;
    const qint64 p = current * 100 / total;
    return int(qBound(qint64(0), p, qint64(100)));
}

// Progress on stderr: one line redrawn in place on a terminal, a plain line
// per tenth otherwise.
class ProgressLine {
public:
    // One entry per task, each starting at 0; the terminal check is made once and decides whether
    // the line is redrawn in place.
    ProgressLine(int tasks, bool quiet) : percent_(tasks, 0), quiet_(quiet), tty_(::isatty(STDERR_FILENO)) {
        clock_.start();
    }

    void update(int task, int percent, const QString& file) {
        if (task < 0 || task >= percent_.size())
            return;
        percent_[task] = percent;
        file_ = file;
        draw();
    }
    // Marks a task as complete and keeps the last file name shown.
    void done(int task) { update(task, 100, file_); }

    // Clears the redrawn line before other text is written.
    void clear() {
        if (tty_ && drawn_) {
            // A carriage return followed by the ANSI erase-to-end-of-line code leaves the cursor
            // at the start of an empty line.
            std::fputs("\r\033[K", stderr);
            drawn_ = false;
        }
    }

private:
    int overall() const {
        qint64 sum = 0;
        for (int p : percent_)
            sum += p;
        // The plain average over all tasks: at 100, 50 and 0 it is 50.
        return percent_.isEmpty() ? 0 : int(sum / percent_.size());
    }

    void draw() {
        if (quiet_)
            return;
        const int p = overall();
        if (tty_) {
            const qint64 elapsed = clock_.elapsed() / 1000;
            // Time left scales the elapsed time by the share still to do, so 30 s at 25% gives 90
            // s; at 0% it is unknown and shows as --:--:--.
            const qint64 left = p > 0 ? elapsed * (100 - p) / p : -1;
            const QString line = QStringLiteral("\r\033[K%1% %2  time left %3")
                                     .arg(p, 3)
                                     .arg(QFileInfo(file_).fileName(), clockText(left));
            std::fputs(line.toLocal8Bit().constData(), stderr);
            std::fflush(stderr);
            drawn_ = true;
        } else if (p / 10 != lastTenth_) {
            lastTenth_ = p / 10;
            printErr(QStringLiteral("%1% %2").arg(p).arg(file_));
        }
    }

    QVector<int> percent_;
    QString file_;
    bool quiet_;
    bool tty_;
    bool drawn_ = false;
    int lastTenth_ = -1;
    QElapsedTimer clock_;
};

} // namespace

TaskNames taskNames(const QStringList& args) {
    TaskNames names;
    const int i = args.indexOf(QStringLiteral("-i"));
    if (i >= 0 && i + 1 < args.size())
        names.input = args.at(i + 1);
    if (!args.isEmpty())
        names.output = args.constLast();
    return names;
}

QString clockText(qint64 seconds) {
    if (seconds < 0)
        return QStringLiteral("--:--:--");
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QChar('0'))
        .arg(seconds / 60 % 60, 2, 10, QChar('0'))
        .arg(seconds % 60, 2, 10, QChar('0'));
}

int runQueuedTasks(TFFEncoder& encoder, const TaskRunOptions& options) {
    const int count = encoder.taskCount();
    QList<TaskNames> names;
    for (int i = 0; i < count; ++i)
        names.append(taskNames(encoder.taskArguments(i)));

    ProgressLine progress(count, options.quiet);
    QEventLoop loop;
    InterruptWatch interrupts;
    int finished = 0;
    bool ended = false;
    QStringList failed;

    QObject::connect(&interrupts, &InterruptWatch::interrupted, &loop, [&](int) {
        progress.clear();
        printErr(QStringLiteral("Interrupted: stopping every task"));
        encoder.stopTasks(false);
    });
    QObject::connect(&encoder, &TFFEncoder::OnProgress, &loop, [&](QObject*, PProgressInfo info) {
        if (info && info->taskIndex >= 0 && info->taskIndex < count)
            progress.update(info->taskIndex, percentOf(info->currentTime, info->totalTime),
                            names.at(info->taskIndex).input);
    });
    QObject::connect(&encoder, &TFFEncoder::OnTerminate, &loop, [&](QObject*, const TTerminateInfo& info) {
        if (info.taskIndex < 0) {
            ended = true;
            loop.quit();
            return;
        }
        // A task index out of range gets empty names instead of an out-of-bounds read.
        const TaskNames task = info.taskIndex < count ? names.at(info.taskIndex) : TaskNames{};
        if (info.failed) {
            progress.clear();
            failed.append(task.input);
            printErr(QStringLiteral("Failed: %1 -> %2").arg(task.input, task.output));
            printErr(info.errorText);
        } else if (info.finished) {
            ++finished;
            progress.done(info.taskIndex);
        }
    });

    encoder.StartTask(options.jobs);
    // ended may already be set if the final report came during StartTask; exec would otherwise
    // wait for a report that has already passed.
    if (!ended)
        loop.exec();
    progress.clear();

    if (interrupts.lastSignal() != 0) {
        printErr(QStringLiteral("Stopped: %1 of %2 tasks finished").arg(finished).arg(count));
        return interrupts.lastSignal() == SIGINT ? kExitInterrupted : 128 + interrupts.lastSignal();
    }
    if (!failed.isEmpty()) {
        printErr(QStringLiteral("%1 of %2 tasks finished; failed: %3")
                     .arg(finished)
                     .arg(count)
                     .arg(failed.join(QStringLiteral(", "))));
        return kExitFailed;
    }
    // Tasks that ended neither failed nor finished, as after a stop, still make the run fail.
    if (finished < count)
        return kExitFailed;
    if (!options.quiet)
        printErr(QStringLiteral("Process is finished! %1 of %2 tasks finished").arg(finished).arg(count));
    return kExitOk;
}
