#include "engine/ffmpegrun.h"

#include <QFileInfo>

#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

FfmpegRun::FfmpegRun(Setup setup, QObject* parent) : QObject(parent), setup_(std::move(setup)) {
    killTimer_.setSingleShot(true);
    // A coarse timer may fire up to 5 % late; the kill must come on time.
    killTimer_.setTimerType(Qt::PreciseTimer);
    log_.setEchoedNames(setup_.fileNames);
    connect(&killTimer_, &QTimer::timeout, this, [this] { process_.kill(); });
    connect(&process_, &QProcess::readyReadStandardOutput, this, &FfmpegRun::readProgress);
    connect(&process_, &QProcess::readyReadStandardError, this,
            [this] { log_.feed(process_.readAllStandardError()); });
    connect(&process_, &QProcess::finished, this, &FfmpegRun::onFinished);
    connect(&process_, &QProcess::errorOccurred, this, &FfmpegRun::onError);
}

FfmpegRun::~FfmpegRun() {
    disconnect(&process_, nullptr, this, nullptr);
    if (process_.state() == QProcess::NotRunning)
        return;
    if (!stopRequested_) {
        process_.terminate();
        graceDeadline_.setRemainingTime(setup_.graceMs);
    }
    if (!process_.waitForFinished(static_cast<int>(std::max<qint64>(0, graceDeadline_.remainingTime())))) {
        process_.kill();
        process_.waitForFinished(-1);
    }
}

void FfmpegRun::start() {
    process_.setProgram(setup_.program);
    process_.setArguments(setup_.arguments);
    process_.setStandardInputFile(QProcess::nullDevice());
    // Runs in the child between fork and exec (async-signal-safe calls only).
    // The child is killed when the thread that started it ends, which is the
    // encoder's thread; so also when the program is killed outright. A parent
    // that died before prctl took effect is caught by the getppid check.
    const pid_t parent = ::getpid();
    const int niceness = setup_.niceness;
    process_.setChildProcessModifier([parent, niceness] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        if (niceness > 0)
            ::setpriority(PRIO_PROCESS, 0, niceness);
    });
    running_ = true;
    process_.start();
}

void FfmpegRun::stop() {
    if (!running_ || stopRequested_)
        return;
    stopRequested_ = true;
    if (process_.state() == QProcess::NotRunning)
        return; // it could not start; its end is already on the way
    process_.terminate();
    graceDeadline_.setRemainingTime(setup_.graceMs);
    killTimer_.start(setup_.graceMs);
}

void FfmpegRun::readProgress() {
    if (progress_.feed(process_.readAllStandardOutput()) > 0)
        emit progressed();
}

void FfmpegRun::onFinished(int exitCode, QProcess::ExitStatus status) {
    killTimer_.stop();
    readProgress();
    log_.feed(process_.readAllStandardError());
    log_.flush();
    end(judge(exitCode, status));
}

void FfmpegRun::onError(QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart)
        return; // the other errors come with finished()
    RunOutcome outcome;
    outcome.failed = !stopRequested_;
    if (outcome.failed)
        outcome.errorText =
            QStringLiteral("Cannot start ffmpeg (%1): %2").arg(setup_.program, process_.errorString());
    QMetaObject::invokeMethod(
        this, [this, outcome] { end(outcome); }, Qt::QueuedConnection);
}

RunOutcome FfmpegRun::judge(int exitCode, QProcess::ExitStatus status) const {
    RunOutcome outcome;
    if (stopRequested_)
        return outcome; // stopped: neither finished nor failed, whatever the exit code says
    outcome.failed = true;
    const QString log = log_.summary();
    if (status == QProcess::CrashExit) {
        outcome.errorText = QStringLiteral("ffmpeg ended unexpectedly");
        if (!log.isEmpty())
            outcome.errorText += QStringLiteral(":\n") + log;
        return outcome;
    }
    if (exitCode != 0) {
        outcome.errorText =
            log.isEmpty() ? QStringLiteral("ffmpeg failed with exit code %1").arg(exitCode) : log;
        return outcome;
    }
    if (!log_.writeError().isEmpty()) {
        outcome.errorText = log_.writeError();
        return outcome;
    }
    for (const QString& file : setup_.outputFiles) {
        const QFileInfo fi(file);
        if (!fi.exists()) {
            outcome.errorText = QStringLiteral("The output file was not written: ") + file;
            return outcome;
        }
        if (fi.isFile() && fi.size() == 0) {
            outcome.errorText = QStringLiteral("The output file is empty: ") + file;
            return outcome;
        }
    }
    outcome.failed = false;
    outcome.finished = true;
    return outcome;
}

void FfmpegRun::end(const RunOutcome& outcome) {
    if (!running_)
        return;
    running_ = false;
    emit ended(outcome);
}
