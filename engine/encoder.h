#pragma once
// The conversion engine: a queue of tasks, each run as one `ffmpeg` child
// process (never through a shell). Events arrive on the thread that owns the
// encoder (the UI thread) through Qt signals.

#include "engine/decoder.h"
#include "engine/records.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class TFFEncoder : public QObject {
    Q_OBJECT
public:
    enum class TThreadPriority { Idle, Lowest, Lower, Normal, Higher, Highest, TimeCritical };

    explicit TFFEncoder(QObject* parent = nullptr);
    ~TFFEncoder() override; // stops every running task and waits for it

    // Process-wide: true once loadLibraries has succeeded for any encoder.
    static bool librariesLoaded();
    // True when folder holds a runnable `ffmpeg`; it is then used by every
    // encoder of the process. On false lastError() tells why.
    bool loadLibraries(const QString& folder);
    // The ffmpeg executable in use (empty before loadLibraries succeeded).
    static QString ffmpegPath();

    int taskCount() const;
    // Throws EEngineError("Cannot ClearTasks while working.") while tasks run.
    void ClearTasks();
    // Each returns the task index (0, 1, 2, ... in order of adding) or the
    // output index; negative on failure with lastError() set.
    // Inputs are probed with a decoder of the encoder's own (decoder() is left
    // as it was): a missing file, anything but a regular file, or a file the
    // decoder cannot open is refused. An output needs a format that its -f or
    // its name's extension names. A join output needs inputs with the same
    // kinds of streams. Names reach ffmpeg absolute and as exactly that file
    // unless the options mark them isPattern, each with the demuxer the probe
    // found (-f, or the caller's own -f the probe used) and plain files as the
    // only protocol: a playlist or any other file that names other files is
    // refused here.
    //
    // A single-file output is written under a hidden temporary name in its
    // folder and takes its own name only when the task finished and wrote
    // what was asked; otherwise (failure, stop) the temporary file is removed
    // and a file of the output's name is left as it was. Without " -y" an
    // existing file of that name fails the task. A finished task whose output
    // has no picture (or nothing at all) fails; one much shorter than asked
    // is finished with a warningText. A failure's errorText names the files.
    int AddTask(const QString& fileName, const TInputOptions& options);
    int AddInput(int taskIndex, const QString& fileName, const TInputOptions& options = TInputOptions{});
    int SetOutput(int taskIndex, const QString& fileName, const TOutputOptions& options);
    // Throws EEngineError("Cannot RemoveTask while working.") while tasks run.
    void RemoveTask(int taskIndex);

    TThreadPriority ThreadPriority = TThreadPriority::Normal;
    // How long a stopped ffmpeg may take to finish before it is killed: a
    // task that ignores SIGTERM still ends well within 5 s of a Cancel.
    int stopGraceMs = 3000;

    // Starts the queued tasks, at most maxRunning at once, in queue order;
    // returns at once. Every task that has not run yet is reported once by
    // OnTerminate, then comes the final report (taskIndex -1, finished true),
    // also when there was nothing to run.
    void StartTask(int maxRunning);
    // No further queued task starts (each is reported as stopped); every
    // running task is asked to stop (SIGTERM, SIGKILL after stopGraceMs) and
    // is reported neither finished nor failed. With wait, returns once each
    // has ended and the final report was delivered (events keep coming).
    void stopTasks(bool wait);
    bool isWorking() const;

    QString lastError() const;
    TFFDecoder& decoder();

    // The full ffmpeg argument list of a queued task (for tests and diagnostics).
    QStringList taskArguments(int taskIndex) const;
    // The absolute names of a queued task's outputs, in the order they were
    // set (image sequences as their patterns); empty for no such task.
    QStringList taskOutputs(int taskIndex) const;

signals:
    void OnProgress(QObject* sender, PProgressInfo AProgressInfo);
    void OnTerminate(QObject* sender, const TTerminateInfo& ATerminateInfo);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
