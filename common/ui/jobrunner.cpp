#include "common/ui/jobrunner.h"

#include "common/numbers.h"
#include "common/shellquote.h"
#include "common/ui/progressdialog.h"
#include "common/uiservices.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <algorithm>

int taskPercentOf(qint64 currentTime, qint64 totalTime) {
    // An unknown length (-1) or an empty one has no meaningful share.
    if (totalTime <= 0)
        return 0;
    const qint64 product = currentTime * 100;
    const qint64 percent = roundHalfEven(static_cast<double>(product) / static_cast<double>(totalTime));
    // The bar ignores values outside its range; an output running a little
    // past its expected length simply counts as done.
    return static_cast<int>(std::clamp<qint64>(percent, 0, 100));
}

int overallPercentOf(const QVector<int>& taskPercent, int taskCount) {
    if (taskCount <= 0)
        return 0;
    qint64 sum = 0;
    for (int p : taskPercent)
        sum += p;
    return static_cast<int>(roundHalfEven(static_cast<double>(sum) / static_cast<double>(taskCount)));
}

QString runningTaskText(const QList<int>& running, int taskCount, const QString& firstName) {
    if (running.isEmpty() || taskCount < 2)
        return {};
    QString text = QStringLiteral("%1 of %2: %3").arg(running.first() + 1).arg(taskCount).arg(firstName);
    if (running.size() > 1)
        text += QStringLiteral(" and %1 more").arg(running.size() - 1);
    return text;
}

QString endOfJobText(int failedTasks, int taskCount, const QStringList& warnings) {
    QStringList lines{QStringLiteral("Process is finished!")};
    lines << warnings;
    if (failedTasks > 0)
        lines << QStringLiteral("%1 of %2 tasks failed.").arg(failedTasks).arg(taskCount);
    return lines.join(QLatin1Char('\n'));
}

QString failureDetails(const TTerminateInfo& info) {
    QStringList parts;
    if (!info.logTail.isEmpty())
        parts << QStringLiteral("ffmpeg's output (last lines):\n") + info.logTail;
    if (!info.program.isEmpty())
        parts << QStringLiteral("Command:\n") + shellCommandLine(info.program, info.arguments);
    return parts.join(QStringLiteral("\n\n"));
}

void reportFailedTask(const TTerminateInfo& info) {
    MessageReport report;
    report.text = info.errorText;
    report.caption = QString::fromLatin1(kApplicationTitle);
    report.icon = MsgIcon::Warning;
    report.detailedText = failureDetails(info);
    ui().report(report);
}

QString writtenOutputsText(const QStringList& outputs, QString& folder) {
    folder.clear();
    QStringList places; // a file or a folder; a pattern stands for its folder
    for (const QString& o : outputs) {
        const QFileInfo fi(o);
        const QString place = fi.isFile() || fi.isDir() ? fi.absoluteFilePath() : fi.absolutePath();
        if (!places.contains(place))
            places << place;
    }
    if (places.isEmpty())
        return {};
    const QFileInfo first(places.first());
    folder = first.isDir() ? first.absoluteFilePath() : first.absolutePath();
    if (places.size() == 1)
        return places.first();
    QStringList folders;
    for (const QString& p : places) {
        const QFileInfo fi(p);
        const QString f = fi.isDir() ? fi.absoluteFilePath() : fi.absolutePath();
        if (!folders.contains(f))
            folders << f;
    }
    return folders.join(QLatin1Char('\n'));
}

bool reportJobEnd(const QString& text, const QStringList& outputs) {
    MessageReport report;
    report.text = text;
    report.icon = MsgIcon::Warning;
    report.informativeText = writtenOutputsText(outputs, report.openFolder);
    if (!ui().report(report))
        return false;
    ui().openUrl(QUrl::fromLocalFile(report.openFolder));
    return true;
}

void showUnhandledException(const std::exception& e) {
    ui().message(QString::fromUtf8(e.what()), QString::fromLatin1(kApplicationTitle), MsgIcon::Error);
}

void showUnhandledException() {
    ui().message(QStringLiteral("Unknown error."), QString::fromLatin1(kApplicationTitle), MsgIcon::Error);
}

int addTaskOrReport(TFFEncoder& encoder, const QString& fileName, const QString& inputOptions,
                    const QString& errorText, bool appendReason) {
    TInputOptions in;
    in.clear();
    in.options = inputOptions;
    const int index = encoder.AddTask(fileName, in);
    if (index < 0)
        ui().message(appendReason ? errorText + encoder.lastError() : errorText, "Error", MsgIcon::Error);
    return index;
}

int setOutputOrReport(TFFEncoder& encoder, int taskIndex, const QString& fileName,
                      const TOutputOptions& options) {
    const int result = encoder.SetOutput(taskIndex, fileName, options);
    if (result < 0) {
        // Read the reason before RemoveTask can replace it.
        const QString reason = encoder.lastError();
        encoder.RemoveTask(taskIndex);
        ui().message("Cannot do convert, error: " + reason, "Error", MsgIcon::Error);
    }
    return result;
}

// --- JobRunner ---------------------------------------------------------------

JobRunner::JobRunner(JobState& state, QObject* parent) : QObject(parent), state_(state) {}

void JobRunner::setDialog(Tbatchaudioc* dialog) {
    if (dialog_)
        disconnect(dialog_, nullptr, this, nullptr);
    dialog_ = dialog;
    if (dialog_)
        connect(dialog_, &Tbatchaudioc::cancelClicked, this, &JobRunner::cancel);
}

void JobRunner::registerTag(const QString& tag, TFFEncoder* encoder) {
    encoders_.insert(tag, encoder);
}

void JobRunner::cancel() {
    state_.cancelRequested = true;
    if (TFFEncoder* encoder = encoders_.value(state_.activeJob)) {
        // The stopped tasks report their end while stopTasks waits; the final
        // report closes the dialog, and no end message follows.
        encoder->stopTasks(true);
    } else {
        // A preparation stage has no engine tasks to stop.
        closeDialog();
    }
}

void JobRunner::closeDialog() {
    if (dialog_)
        dialog_->closeDialog();
}

void JobRunner::showDialogModal(const QString& caption) {
    if (!dialog_)
        return;
    dialog_->Label1->setText(caption);
    dialog_->progresstotal->setValue(0);
    dialog_->Button1->setEnabled(true);
    dialog_->restartFigures();
    // A workspace that runs a step of its own before its start timer (the
    // slideshow's copy step) has shown the dialog already; its run goes on
    // inside that modal loop.
    if (dialog_->isVisible())
        return;
    dialog_->exec();
}

// --- Job ---------------------------------------------------------------------

Job::Job(JobRunner& runner, const Setup& setup, QTimer* startTimer, QTimer* endTimer, QObject* parent)
    : QObject(parent), runner_(runner), setup_(setup), startTimer_(startTimer), endTimer_(endTimer) {
    Q_ASSERT(setup_.encoder && startTimer_ && endTimer_);
    for (QTimer* timer : {startTimer_, endTimer_}) {
        timer->setSingleShot(true);
        timer->setInterval(setup_.timerInterval);
    }
    connect(startTimer_, &QTimer::timeout, this, &Job::startTimerFired);
    connect(endTimer_, &QTimer::timeout, this, &Job::endTimerFired);
    connect(setup_.encoder, &TFFEncoder::OnProgress, this, &Job::onProgress);
    connect(setup_.encoder, &TFFEncoder::OnTerminate, this, &Job::onTerminate);
    runner_.registerTag(setup_.tag, setup_.encoder);
}

void Job::start() {
    startTimer_->start();
}

void Job::startTimerFired() {
    startTimer_->stop();
    if (setup_.catchAll) {
        try {
            buildAndRun();
        } catch (...) {
            ui().message("Process Error! Please try again!", "Error", MsgIcon::Error);
        }
        return;
    }
    // No catch-all of its own: the exception goes to the application's
    // handler, which shows its message. Nothing must escape into Qt's event
    // loop, which cannot carry exceptions.
    try {
        buildAndRun();
    } catch (const std::exception& e) {
        showUnhandledException(e);
    } catch (...) {
        showUnhandledException();
    }
}

void Job::buildAndRun() {
    TFFEncoder& encoder = *setup_.encoder;
    if (encoder.taskCount() > 0)
        encoder.ClearTasks(); // throws while the previous run still works
    if (!build || !build(encoder))
        return;

    encoder.ThreadPriority = TFFEncoder::TThreadPriority::Normal;
    running_ = true;
    taskCount_ = encoder.taskCount();
    failedTasks_ = 0;
    warnings_.clear();
    written_.clear();
    runningTasks_.clear();
    encoder.StartTask(3);

    JobState& state = runner_.state();
    state.taskPercent = QVector<int>(encoder.taskCount(), 0);
    state.activeJob = setup_.tag;
    state.cancelRequested = false;

    // Events come through the event loop, so the final report cannot have
    // arrived yet; should an engine ever report synchronously, the dialog is
    // simply not shown instead of waiting for a report that already came.
    if (running_)
        runner_.showDialogModal(caption ? caption() : QString());
}

void Job::showRunningTasks() {
    Tbatchaudioc* dialog = runner_.dialog();
    if (!dialog || runner_.state().activeJob != setup_.tag)
        return;
    QString name;
    if (!runningTasks_.isEmpty()) {
        const QStringList outputs = setup_.encoder->taskOutputs(runningTasks_.first());
        name = outputs.isEmpty() ? QString() : QFileInfo(outputs.first()).fileName();
    }
    dialog->setTaskText(runningTaskText(runningTasks_, taskCount_, name));
}

void Job::onProgress(QObject*, PProgressInfo info) {
    if (!info)
        return;
    if (running_ && info->taskIndex >= 0 && !runningTasks_.contains(info->taskIndex)) {
        auto at = std::lower_bound(runningTasks_.begin(), runningTasks_.end(), info->taskIndex);
        runningTasks_.insert(at, info->taskIndex);
        showRunningTasks();
    }
    // ffmpeg's speed means something for one task alone; tasks running side
    // by side share the machine.
    if (Tbatchaudioc* dialog = runner_.dialog(); dialog && runner_.state().activeJob == setup_.tag)
        dialog->setSpeed(runningTasks_.size() == 1 ? info->speed : 0);
    if (progressRule) {
        progressRule(*info);
        return;
    }
    JobState& state = runner_.state();
    if (info->taskIndex < 0 || info->taskIndex >= state.taskPercent.size())
        return;
    state.taskPercent[info->taskIndex] = taskPercentOf(info->currentTime, info->totalTime);
    if (Tbatchaudioc* dialog = runner_.dialog())
        dialog->progresstotal->setValue(overallPercentOf(state.taskPercent, setup_.encoder->taskCount()));
}

void Job::onTerminate(QObject*, const TTerminateInfo& info) {
    if (info.taskIndex >= 0 && runningTasks_.removeOne(info.taskIndex))
        showRunningTasks();
    if (info.failed) {
        // The other tasks go on; the final report still comes.
        ++failedTasks_;
        reportFailedTask(info);
        return;
    }
    if (info.taskIndex >= 0 && info.finished)
        written_ << setup_.encoder->taskOutputs(info.taskIndex);
    if (!info.warningText.isEmpty())
        warnings_ << info.warningText;
    if (info.taskIndex < 0 && info.finished) {
        running_ = false;
        runner_.closeDialog();
        if (!runner_.state().cancelRequested) {
            if (finished)
                finished();
            else
                endTimer_->start();
        }
    }
}

void Job::endTimerFired() {
    endTimer_->stop();
    reportJobEnd(endOfJobText(failedTasks_, taskCount_, warnings_), outputs ? outputs() : written_);
    if (endAction)
        endAction();
}
