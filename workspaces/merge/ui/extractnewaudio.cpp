/*
 * A modal dialog that converts `source` into the working WAV file using an encoder of its own,
 * created here with the dialog as its parent. Each programmatic show resets the gauge and state_
 * and then starts Timer1. Timer1Timer runs startConversion, which removes the old target, opens
 * the source, queues one task and starts it. Progress reports move the gauge. The final terminate
 * report settles state_ to Converted or Failed and starts Timer2, which closes the dialog. Cancel
 * and Escape stop a running task, and state_ makes any report that arrives afterwards do nothing.
 */
#include "workspaces/merge/ui/extractnewaudio.h"

#include "common/folders.h"
#include "common/ui/jobrunner.h"
#include "common/uiservices.h"
#include "engine/encoder.h"
#include "workspaces/merge/mergejob.h"
#include "workspaces/merge/newaudiojob.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

Textractnewaudio::Textractnewaudio(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint), FFVCL(*new TFFEncoder(this)) {
    setObjectName(QStringLiteral("Textractnewaudio"));
    setWindowTitle(QString());
    setFixedSize(356, 73);

    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    Gauge1->setTextVisible(false);
    Gauge1->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: #1fa51f; }"));

    Button1 = new QPushButton(QStringLiteral("Cancel"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &Textractnewaudio::Button1Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 8);
    layout->setSpacing(8);
    layout->addWidget(Gauge1);
    layout->addLayout(buttons);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    // Single-shot 1 ms timers push the work past the event that asked for it: the conversion
    // starts after the show event has returned, and done() runs after the terminate handler has
    // returned.
    for (QTimer* t : {Timer1, Timer2}) {
        t->setSingleShot(true);
        t->setInterval(1);
    }
    connect(Timer1, &QTimer::timeout, this, &Textractnewaudio::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &Textractnewaudio::Timer2Timer);
    connect(&FFVCL, &TFFEncoder::OnProgress, this, &Textractnewaudio::FFVCLProgress);
    connect(&FFVCL, &TFFEncoder::OnTerminate, this, &Textractnewaudio::FFVCLTerminate);
}

Textractnewaudio::~Textractnewaudio() = default;

bool Textractnewaudio::ensureLibraries(const QStringList& folders) {
    // Libraries that are already loaded need no folder search at all.
    if (TFFEncoder::librariesLoaded())
        return true;
    // Empty entries are skipped, and the first folder that loads successfully ends the search.
    for (const QString& folder : folders)
        if (!folder.isEmpty() && FFVCL.loadLibraries(folder))
            return true;
    ui().message(QStringLiteral("load DLL error!"), QString(), MsgIcon::Error);
    return false;
}

QString Textractnewaudio::target() const {
    return mergeWorkFiles(workingFolder()).newAudio;
}

void Textractnewaudio::showEvent(QShowEvent* event) {
    // Only a programmatic show resets the dialog; a spontaneous show from the window system leaves
    // a running conversion as it is.
    if (!event->spontaneous()) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        Gauge1->setValue(0);
        state_ = State::Idle;
        taskFailed_ = false;
        // A close still pending from an earlier showing must not close this one.
        Timer2->stop();
        Timer1->start();
    }
    QDialog::showEvent(event);
}

void Textractnewaudio::Timer1Timer() {
    Timer1->stop();
    bool started = false;
    try {
        started = startConversion();
    } catch (const std::exception&) {
        ui().message(QStringLiteral("The audio file is invalid or the format is not supported!"),
                     QStringLiteral("Open Error"), MsgIcon::Error);
        state_ = State::Failed;
        done(QDialog::Rejected);
        return;
    }
    // A refused file leaves the dialog open and idle until Cancel.
    state_ = started ? State::Converting : State::Failed;
}

bool Textractnewaudio::startConversion() {
    // Whatever an earlier showing left under the name must never pass for
    // this conversion's result, even when this one does not start.
    const QString out = target();
    if (!removeWorkFile(out)) {
        ui().message("Cannot do convert, error: cannot replace " + out, QStringLiteral("Error"),
                     MsgIcon::Error);
        return false;
    }
    TFFDecoder& decoder = FFVCL.decoder();
    if (!decoder.openSource(source)) {
        ui().message("File load error: " + decoder.lastError(), QString(), MsgIcon::Error);
        return false;
    }
    // Tasks left over from an earlier run are cleared, so only this conversion's task gets queued.
    if (FFVCL.taskCount() > 0)
        FFVCL.ClearTasks();
    // A negative index means the helper has already shown its "Add file error: " message.
    const int task = addTaskOrReport(FFVCL, source, QString(), QStringLiteral("Add file error: "), true);
    if (task < 0)
        return false;
    TOutputOptions options;
    // Every option is cleared first, so the extraction's option text is the only one set.
    options.clear();
    options.options = newAudioOutputOptions();
    if (setOutputOrReport(FFVCL, task, out, options) < 0)
        return false;
    FFVCL.ThreadPriority = TFFEncoder::TThreadPriority::Normal;
    FFVCL.StartTask(1);
    return true;
}

void Textractnewaudio::FFVCLProgress(QObject*, PProgressInfo info) {
    // A null progress record is ignored.
    if (info)
        Gauge1->setValue(extractionPercent(info->currentTime, info->totalTime));
}

void Textractnewaudio::FFVCLTerminate(QObject*, const TTerminateInfo& info) {
    if (state_ != State::Converting)
        return; // a stopped task reporting after Cancel
    // A failed task is reported and remembered. The dialog stays open until the final report
    // arrives, which then counts as Failed.
    if (info.failed) {
        taskFailed_ = true;
        reportFailedTask(info);
        return;
    }
    // Only the final report (negative task index, finished) settles the outcome. It counts as
    // Converted only when no task failed and the target exists as a file.
    if (info.taskIndex < 0 && info.finished) {
        const bool written = !taskFailed_ && QFileInfo(target()).isFile();
        state_ = written ? State::Converted : State::Failed;
        Timer2->start();
    }
}

void Textractnewaudio::Timer2Timer() {
    Timer2->stop();
    // A dialog that is no longer visible is not closed a second time.
    if (isVisible())
        done(converted() ? QDialog::Accepted : QDialog::Rejected);
}

void Textractnewaudio::Button1Click() {
    // Only a conversion that is actually running gets stopped. Setting state_ to Cancelled first
    // makes the terminate reports the stop produces return early.
    const bool wasConverting = state_ == State::Converting;
    state_ = State::Cancelled;
    Timer1->stop();
    Timer2->stop();
    if (wasConverting)
        FFVCL.stopTasks(true);
    done(QDialog::Rejected);
}

void Textractnewaudio::reject() {
    // Escape, and a close request from the window system, act as Cancel.
    Button1Click();
}
