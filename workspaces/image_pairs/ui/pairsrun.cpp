/*
 * Runs the pairs one at a time on the shared encoder. start resets the pair index and queues the
 * first step on a single-shot timer. Each step checks the pair's files, selects its row, queues
 * its tasks and starts them. The final report of a pair either removes the working copy and queues
 * the next step, or ends the run and queues the end report. pairIndex_, running_ and workingCopy_
 * carry this state between the timer and the encoder callbacks, and endBeforeTask ends a run whose
 * pair never started a task.
 */
#include "workspaces/image_pairs/ui/pairsrun.h"

#include "common/folders.h"
#include "common/paths.h"
#include "common/ui/commandpreview.h"
#include "common/ui/jobrunner.h"
#include "common/ui/progressdialog.h"
#include "common/ui/workspacepage.h"
#include "common/uiservices.h"
#include "engine/encoder.h"
#include "workspaces/image_pairs/pairjob.h"
#include "workspaces/images_to_video/pathlist.h"

#include <QFile>
#include <QProgressBar>
#include <QTimer>
#include <QUrl>

namespace {

// Sets a flag for the life of the guard, also when an exception passes.
class FlagGuard {
public:
    // The guard raises the flag on construction and lowers it on destruction, so the flag is down
    // again after select returns or throws.
    explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagGuard() { flag_ = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& flag_;
};

} // namespace

PairsRun::PairsRun(const Parts& parts, QObject* parent) : QObject(parent), p_(parts) {
    // Every part is required; the methods below dereference each one without checking.
    Q_ASSERT(p_.encoder && p_.runner && p_.shared && p_.images && p_.audios && p_.stepTimer && p_.endTimer);
    for (QTimer* timer : {p_.stepTimer, p_.endTimer}) {
        // Single-shot with a 2 ms delay, so each step and the end report run from the event loop
        // after the current handler returns, never nested inside an encoder callback.
        timer->setSingleShot(true);
        timer->setInterval(2);
    }
    connect(p_.stepTimer, &QTimer::timeout, this, &PairsRun::stepTimerFired);
    connect(p_.endTimer, &QTimer::timeout, this, &PairsRun::endTimerFired);
    connect(p_.encoder, &TFFEncoder::OnProgress, this, &PairsRun::onProgress);
    connect(p_.encoder, &TFFEncoder::OnTerminate, this, &PairsRun::onTerminate);
    // The encoder is registered under the same tag that start writes into activeJob.
    p_.runner->registerTag(QString::fromLatin1(pairsJobTag), p_.encoder);
}

void PairsRun::start() {
    pairIndex_ = 0;
    running_ = true;
    // The first step is queued rather than called here, so it runs only after the progress dialog
    // has been requested.
    p_.stepTimer->start();
    JobState& state = p_.runner->state();
    state.activeJob = QString::fromLatin1(pairsJobTag);
    state.cancelRequested = false;
    p_.runner->showDialogModal(QString::fromLatin1(pairsProgressLabel));
}

void PairsRun::stepTimerFired() {
    p_.stepTimer->stop();
    // Any exception from a step shows the generic error and ends the run without a task;
    // workingCopy_ was set before the rethrow, so its file is removed.
    try {
        runStep();
    } catch (...) {
        ui().message(QStringLiteral("Process Error! Please try again!"), QStringLiteral("Error"),
                     MsgIcon::Error);
        endBeforeTask();
    }
}

void PairsRun::runStep() {
    TFFEncoder& encoder = *p_.encoder;
    // Tasks left over from the previous pair are cleared so that only this pair's tasks start.
    if (encoder.taskCount() > 0)
        encoder.ClearTasks();
    const int k = pairIndex_;
    const PairRows rows = rowsOf(k);

    // The image is checked before its row is selected, so that selecting
    // it never removes a row and shifts the later pairs.
    PairStep step;
    if (!pairFilesPresent(rows, step)) {
        ui().message(step.message, step.caption, MsgIcon::Error);
        endBeforeTask();
        return;
    }
    {
        const FlagGuard selecting(p_.shared->selectingForJob);
        p_.images->select(k);
    }

    if (beforePair)
        beforePair();
    const PairSettings s = settings ? settings() : PairSettings{};
    // The folder is normalised and written back, so the end report and the folder opening see the
    // same path the tasks used.
    p_.shared->batchOutputFolder = withTrailingSlash(p_.shared->batchOutputFolder);
    bool queued = false;
    try {
        queued = queuePair(encoder, s, rows, p_.shared->batchOutputFolder, step);
    } catch (...) {
        workingCopy_ = step.workingCopy;
        throw;
    }
    workingCopy_ = step.workingCopy;
    if (!queued) {
        ui().message(step.message, step.caption, MsgIcon::Error);
        if (step.processError)
            ui().message(QStringLiteral("Process Error! Please try again!"), QStringLiteral("Error"),
                         MsgIcon::Error);
        endBeforeTask();
        return;
    }
    encoder.ThreadPriority = TFFEncoder::TThreadPriority::Normal;
    // One zeroed slot per task; onProgress rejects any task index outside this vector.
    p_.runner->state().taskPercent = QVector<int>(encoder.taskCount(), 0);
    encoder.StartTask(3);
}

PairRows PairsRun::rowsOf(int k) const {
    // With an empty audio list, every pair gets an empty audio path; otherwise pair k takes audio
    // row k.
    return {p_.images->row(k), p_.audios->count() > 0 ? p_.audios->row(k) : QString()};
}

bool PairsRun::queuePair(TFFEncoder& encoder, const PairSettings& s, const PairRows& rows,
                         const QString& outputFolder, PairStep& step) {
    return queuePairTask(encoder, s, rows, outputFolder, tmpFolder(), step);
}

// Queues each pair on a scratch encoder through previewCommands and collects the commands,
// stopping at the first pair whose files are missing or whose queuing yields no command; stop gets
// that pair's message.
QStringList PairsRun::preview(const PairSettings& s, const QString& outputFolder, QString& stop) const {
    const QString folder = withTrailingSlash(outputFolder);
    QStringList lines;
    for (int k = 0; k < p_.images->count(); ++k) {
        const PairRows rows = rowsOf(k);
        PairStep step;
        QStringList pair;
        if (pairFilesPresent(rows, step)) {
            try {
                pair = previewCommands(
                    [&](TFFEncoder& scratch) { return queuePair(scratch, s, rows, folder, step); });
            } catch (...) {
                step.message = QStringLiteral("Process Error! Please try again!");
            }
            // Queuing can make a working copy, such as the JPEG for a GIF; the preview deletes it
            // at once since no task will read it.
            if (!step.workingCopy.isEmpty())
                QFile::remove(step.workingCopy);
        }
        if (pair.isEmpty()) {
            stop = step.message;
            break;
        }
        lines << pair;
    }
    return lines;
}

void PairsRun::endBeforeTask() {
    // No task runs and no report will come: the run ends here.
    removeWorkingCopy();
    // Clearing running_ makes onProgress and onTerminate ignore any late reports.
    running_ = false;
    p_.runner->closeDialog();
}

void PairsRun::removeWorkingCopy() {
    if (!workingCopy_.isEmpty())
        QFile::remove(workingCopy_);
    workingCopy_.clear();
}

void PairsRun::onProgress(QObject*, PProgressInfo info) {
    if (!info || !running_)
        return;
    JobState& state = p_.runner->state();
    if (info->taskIndex < 0 || info->taskIndex >= state.taskPercent.size())
        return;
    state.taskPercent[info->taskIndex] = taskPercentOf(info->currentTime, info->totalTime);
    // The pair's percent averages the task slots over the encoder's task count, and
    // pairBarPosition places it within the whole run using the pair index and row count.
    const int pairPercent = overallPercentOf(state.taskPercent, p_.encoder->taskCount());
    if (Tbatchaudioc* dialog = p_.runner->dialog())
        dialog->progresstotal->setValue(pairBarPosition(pairPercent, pairIndex_, p_.images->count()));
}

void PairsRun::onTerminate(QObject*, const TTerminateInfo& info) {
    // Failed reports are handled before the running_ check; the run continues only when the final
    // report arrives.
    if (info.failed) {
        // The run goes on with the next pair after the final report.
        reportFailedTask(info);
        return;
    }
    // Only the final report of a pair, with a negative task index and finished set, while running,
    // moves the run on.
    if (info.taskIndex >= 0 || !info.finished || !running_)
        return;
    removeWorkingCopy();
    const bool cancelled = p_.runner->state().cancelRequested;
    // With 3 image rows, pairs 0, 1 and 2 run, and the report after pair 2 ends the run. A cancel
    // also ends it here, but without the end report.
    if (pairIndex_ >= p_.images->count() - 1 || cancelled) {
        running_ = false;
        p_.runner->closeDialog();
        if (!cancelled)
            p_.endTimer->start();
        return;
    }
    ++pairIndex_;
    p_.stepTimer->start();
}

void PairsRun::endTimerFired() {
    p_.endTimer->stop();
    const bool opened = reportJobEnd(QStringLiteral("Process is finished!"), {p_.shared->batchOutputFolder});
    // The folder opens here only if reportJobEnd did not already open it and the option is ticked.
    if (!opened && settings && settings().openFolder)
        ui().openUrl(QUrl::fromLocalFile(p_.shared->batchOutputFolder));
}
