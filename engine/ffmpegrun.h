#pragma once
// One ffmpeg child process: started without a shell, both of its output
// channels read for its whole life (ffmpeg stalls for good once 64 KiB sit
// unread in a pipe), stopped gracefully and then by force, and judged by what
// happened: stopped, failed or finished.

#include "engine/ffmpegoutput.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>

struct RunOutcome {
    bool finished = false; // ran to its end, wrote its outputs, was not stopped
    bool failed = false;
    QString errorText;
};

class FfmpegRun : public QObject {
    Q_OBJECT
public:
    struct Setup {
        QString program;
        QStringList arguments;
        // Files the run must leave non-empty; a clean exit without them is a
        // failure (ffmpeg exits 0 when a full disk left nothing behind).
        QStringList outputFiles;
        // The file names of the run: pieces of them after a line break, echoed
        // by ffmpeg, are not read as lines of their own.
        QStringList fileNames;
        int niceness = 0; // added to the child's nice value (lower priority only)
        int graceMs = 3000;
    };

    explicit FfmpegRun(Setup setup, QObject* parent = nullptr);
    // A process still running is stopped (within the grace period) and reaped;
    // no signal is emitted from here.
    ~FfmpegRun() override;

    // Starts the process; ended() follows exactly once, also when it cannot
    // be started (then from the event loop, never from inside start()).
    void start();
    // Asks ffmpeg to finish (SIGTERM: it completes the file it writes) and
    // kills it when it has not ended after the grace period.
    void stop();
    bool isRunning() const { return running_; }
    qint64 processId() const { return process_.processId(); }
    const TProgressInfo& progress() const { return progress_.info(); }
    // The last lines of ffmpeg's log so far (StderrLog::tailText).
    QString logTail() const { return log_.tailText(); }
    const Setup& setup() const { return setup_; }

signals:
    void progressed(); // a progress block arrived
    void ended(const RunOutcome& outcome);

private:
    void readProgress();
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onError(QProcess::ProcessError error);
    RunOutcome judge(int exitCode, QProcess::ExitStatus status) const;
    void end(const RunOutcome& outcome);

    Setup setup_;
    QProcess process_;
    QTimer killTimer_;
    QDeadlineTimer graceDeadline_;
    ProgressParser progress_;
    StderrLog log_;
    bool running_ = false;
    bool stopRequested_ = false;
};
