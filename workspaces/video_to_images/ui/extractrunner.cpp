/*
 * Runs one frame-extraction job as a chain of single-shot timers and encoder signal handlers, all
 * sharing the JobState held by the JobRunner. start() sets the job tag and shows the modal dialog.
 * timer_vcl then reads the settings, builds the job and queues its tasks: Express does this one
 * task per event-loop step, and the other modes queue the first task and start at once. The
 * encoder's progress and terminate signals move the bar, then hand over to the composite pass, the
 * zero-padding pass or the end message, each driven by its own timer. Any failure while queuing
 * goes through failQueuing, which undoes the run.
 */
#include "workspaces/video_to_images/ui/extractrunner.h"

#include "common/numbers.h"
#include "common/ui/jobrunner.h"
#include "common/ui/progressdialog.h"
#include "common/uiservices.h"
#include "engine/encoder.h"
#include "workspaces/video_to_images/compositepass.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

const QString kError = QStringLiteral("Error");
const QString kProcessError = QStringLiteral("Process Error! Please try again!");
const QString kPadCaption = QStringLiteral("Pad zero to file name......");

// The timer is owned by parent, so it is deleted with the runner. Being single-shot, it fires once
// per start(), and each handler re-arms it for its next step.
QTimer* oneShot(QObject* parent, const char* name, int interval) {
    auto* t = new QTimer(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setSingleShot(true);
    t->setInterval(interval);
    return t;
}

} // namespace

// The step timers wait 2 ms, and the padding step 1 ms. queueTimer_ waits 0 ms, so each step runs
// as soon as the event loop is free.
ExtractRunner::ExtractRunner(JobRunner& jobs, TFFEncoder& encoder, std::function<ExtractSettings()> settings,
                             QObject* parent)
    : QObject(parent), jobs_(jobs), encoder_(encoder), readSettings_(std::move(settings)) {
    timer_vcl = oneShot(this, "timer_vcl", 2);
    timer_ffvcl_composite = oneShot(this, "timer_ffvcl_composite", 2);
    timer_ffvcl_padzero = oneShot(this, "timer_ffvcl_padzero", 2);
    timer_padzero = oneShot(this, "timer_padzero", 1);
    timer_ffvcl_end = oneShot(this, "timer_ffvcl_end", 2);
    // Express Total queues one task per step of the event loop.
    queueTimer_ = oneShot(this, "timer_vcl_queue", 0);
    connect(timer_vcl, &QTimer::timeout, this, &ExtractRunner::timer_vclTimer);
    connect(queueTimer_, &QTimer::timeout, this, &ExtractRunner::queueStep);
    connect(timer_ffvcl_composite, &QTimer::timeout, this, &ExtractRunner::timer_ffvcl_compositeTimer);
    connect(timer_ffvcl_padzero, &QTimer::timeout, this, &ExtractRunner::timer_ffvcl_padzeroTimer);
    connect(timer_padzero, &QTimer::timeout, this, &ExtractRunner::timer_padzeroTimer);
    connect(timer_ffvcl_end, &QTimer::timeout, this, &ExtractRunner::timer_ffvcl_endTimer);
    connect(&encoder_, &TFFEncoder::OnProgress, this, &ExtractRunner::FFVCLProgress);
    connect(&encoder_, &TFFEncoder::OnTerminate, this, &ExtractRunner::FFVCLTerminate);
    // Cancel stops FFVCL's tasks while they run; while Express tasks are
    // queued it just closes the dialog (no encoder for that tag).
    jobs_.registerTag(QString::fromLatin1(extractJobTag), &encoder_);
}

ExtractRunner::~ExtractRunner() = default;

void ExtractRunner::setProgress(int position) {
    if (Tbatchaudioc* dialog = jobs_.dialog())
        dialog->progresstotal->setValue(position);
}

// timer_vcl is armed before the modal dialog opens, so it fires inside the dialog's event loop.
// Express runs under extractQueueJobTag while queuing, which has no encoder registered; startTasks
// later switches the tag to extractJobTag. pass_ is reset so a composite pass always starts fresh.
void ExtractRunner::start(bool express, const QString& framesFolder) {
    framesFolder_ = framesFolder;
    pass_.reset();
    timer_vcl->start();
    JobState& state = jobs_.state();
    state.activeJob = QString::fromLatin1(express ? extractQueueJobTag : extractJobTag);
    state.cancelRequested = false;
    jobs_.showDialogModal(QString::fromLatin1(extractDialogCaption));
}

// --- Queuing -------------------------------------------------------------

void ExtractRunner::timer_vclTimer() {
    timer_vcl->stop();
    // A throw from reading the settings or building the job ends the run as a queuing failure.
    // Tasks still on the encoder are cleared first, so only this job's tasks run.
    try {
        if (encoder_.taskCount() > 0)
            encoder_.ClearTasks();
        settings_ = readSettings_();
        job_ = buildExtractJob(settings_, encoder_.decoder().facts(), framesFolder_);
    } catch (...) {
        failQueuing(true);
        return;
    }
    queued_ = 0;
    if (settings_.mode == ExtractMode::Express) {
        queueTimer_->start();
        return;
    }
    // If queueTask fails, failQueuing has already closed the dialog, so nothing is started.
    if (queueTask(0))
        startTasks();
}

// Each firing queues task queued_ and re-arms the timer. The firing after the last task starts the
// run: with 4 tasks, firings 1–4 queue tasks 0–3 and firing 5 calls startTasks.
void ExtractRunner::queueStep() {
    // Cancel pressed since the last step closed the dialog: nothing starts.
    if (jobs_.state().cancelRequested) {
        if (!framesFolder_.isEmpty())
            QDir(framesFolder_).removeRecursively();
        return;
    }
    if (queued_ == job_.tasks.size()) {
        startTasks();
        return;
    }
    if (!queueTask(queued_))
        return;
    setProgress(expressQueueProgress(queued_, int(job_.tasks.size())));
    queueTimer_->start();
}

bool queueExtractTask(TFFEncoder& encoder, const ExtractTask& t) {
    // The output is set only when the input gave a task index of 0 or more. Each helper shows its
    // own message, so a false result needs no further report.
    const int task = addTaskOrReport(encoder, t.inputFile, t.input.options,
                                     QStringLiteral("Add video file error: "), true);
    return task >= 0 && setOutputOrReport(encoder, task, t.outputFile, t.output) >= 0;
}

bool ExtractRunner::queueTask(int index) {
    try {
        if (!queueExtractTask(encoder_, job_.tasks.at(index))) {
            failQueuing(true);
            return false;
        }
    } catch (...) {
        failQueuing(true);
        return false;
    }
    // The counter advances only on success, so queueStep's end check counts only tasks that were
    // actually queued.
    ++queued_;
    return true;
}

void ExtractRunner::startTasks() {
    encoder_.ThreadPriority = TFFEncoder::TThreadPriority::Normal;
    encoder_.StartTask(3);
    JobState& state = jobs_.state();
    // One zeroed entry per encoder task. FFVCLProgress needs this to check indexes and sum
    // percentages.
    state.taskPercent = QVector<int>(encoder_.taskCount(), 0);
    state.activeJob = QString::fromLatin1(extractJobTag);
}

void ExtractRunner::failQueuing(bool showProcessError) {
    if (showProcessError)
        ui().message(kProcessError, kError, MsgIcon::Error);
    // Nothing of this run starts: drop what was queued and the frames
    // folder, and give the window back.
    if (!encoder_.isWorking() && encoder_.taskCount() > 0)
        encoder_.ClearTasks();
    if (!framesFolder_.isEmpty())
        QDir(framesFolder_).removeRecursively();
    jobs_.closeDialog();
}

// --- Running -------------------------------------------------------------

void ExtractRunner::FFVCLProgress(QObject*, PProgressInfo info) {
    JobState& state = jobs_.state();
    // A report with no info, or with an index outside taskPercent (for example, one that arrives
    // before startTasks has sized it), is ignored.
    if (!info || info->taskIndex < 0 || info->taskIndex >= state.taskPercent.size())
        return;
    const int n = encoder_.taskCount();
    if (settings_.mode == ExtractMode::Express) {
        // Express marks a task as started; the share of started tasks moves
        // the bar.
        int& mark = state.taskPercent[info->taskIndex];
        // Each entry stays 0 or 1, so the sum counts the started tasks. With 10 tasks and 4
        // reported, expressRunProgress gets 4 of 10.
        if (mark == 0)
            mark = 1;
        int started = 0;
        for (int p : state.taskPercent)
            started += p;
        setProgress(expressRunProgress(started, n, job_.composite));
        return;
    }
    state.taskPercent[info->taskIndex] = taskPercent(info->currentTime, info->totalTime);
    qint64 sum = 0;
    for (int p : state.taskPercent)
        sum += p;
    setProgress(rangeRunProgress(sum, n, job_.composite));
}

void ExtractRunner::FFVCLTerminate(QObject*, const TTerminateInfo& info) {
    if (info.failed) {
        reportFailedTask(info);
        return;
    }
    // Per-task reports carry an index of 0 or more and are ignored. Only the final, finished
    // report goes on to the next stage.
    if (info.taskIndex >= 0 || !info.finished)
        return;
    const bool cancelled = jobs_.state().cancelRequested;
    if (job_.composite) {
        if (cancelled) {
            QDir(framesFolder_).removeRecursively();
            jobs_.closeDialog();
        } else {
            timer_ffvcl_composite->start(); // the dialog stays open for the pass
        }
        return;
    }
    jobs_.closeDialog();
    if (!cancelled)
        (settings_.padZero ? timer_ffvcl_padzero : timer_ffvcl_end)->start();
}

// --- Composite pass --------------------------------------------------------

void ExtractRunner::timer_ffvcl_compositeTimer() {
    timer_ffvcl_composite->stop();
    // The pass is built on the first firing and kept across steps. Later steps re-arm with 0 ms,
    // which is why endComposite sets the interval back to 2.
    if (!pass_)
        pass_ = std::make_unique<CompositePass>(job_.names, settings_.columns, settings_.lines,
                                                job_.expectedFrames);
    // Cancel pressed since the last frame: the frames go, nothing follows.
    if (jobs_.state().cancelRequested || !pass_->step()) {
        endComposite();
        return;
    }
    setProgress(pass_->progress());
    timer_ffvcl_composite->start(0);
}

void ExtractRunner::endComposite() {
    const bool cancelled = jobs_.state().cancelRequested;
    if (!cancelled)
        setProgress(pass_->progress());
    // The frames folder goes whether or not the pass was cancelled.
    pass_->removeFramesFolder();
    pass_.reset();
    timer_ffvcl_composite->setInterval(2);
    jobs_.closeDialog();
    if (!cancelled)
        (settings_.padZero ? timer_ffvcl_padzero : timer_ffvcl_end)->start();
}

// --- Zero padding --------------------------------------------------------

void ExtractRunner::timer_ffvcl_padzeroTimer() {
    timer_ffvcl_padzero->stop();
    Tbatchaudioc* dialog = jobs_.dialog();
    // padIndex_ -1 makes the first step build the plan. timer_padzero is armed before exec() so
    // that it fires inside the modal dialog. Without a dialog, the renames still run.
    padIndex_ = -1;
    timer_padzero->start(1);
    if (!dialog)
        return;
    dialog->progresstotal->setValue(0);
    dialog->Label1->setText(kPadCaption);
    dialog->Button1->setEnabled(false); // the pass cannot be cancelled
    dialog->exec();
}

void ExtractRunner::timer_padzeroTimer() {
    timer_padzero->stop();
    const QString folder = job_.names.imageFolder;
    if (padIndex_ < 0) {
        // One listing before anything is renamed.
        padPlan_ = planPadZero(padZeroCandidates(folder), job_.names.imageBaseName, settings_.imageFormat);
        padIndex_ = 0;
    }
    // An empty plan skips straight to the end and never divides by zero. Entries with an empty
    // target still count toward progress: after the 3rd of 8 renames, 100*3/8 = 37.5 rounds
    // half-even to 38.
    if (padIndex_ < padPlan_.size()) {
        const PadRename& r = padPlan_.at(padIndex_);
        // A rename that would replace a file fails; the file keeps its name.
        if (!r.to.isEmpty())
            renameNoReplace(folder, r.from, r.to);
        ++padIndex_;
        setProgress(int(roundHalfEven(100.0 * padIndex_ / double(padPlan_.size()))));
        timer_padzero->start(0);
        return;
    }
    padPlan_.clear();
    padIndex_ = -1;
    jobs_.closeDialog();
    timer_ffvcl_end->start();
}

void ExtractRunner::timer_ffvcl_endTimer() {
    timer_ffvcl_end->stop();
    reportJobEnd(QStringLiteral("Process is finished!"), {settings_.outputFolder});
}
