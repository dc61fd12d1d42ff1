#pragma once
// The conversion job runner every workspace uses. A workspace supplies its
// encoder, job tag, dialog caption, whether its start timer catches every
// exception, a build function that queues its tasks, and an end action; the
// runner does the rest the same way for all of them:
//
//   start()           enable the workspace's one-shot start timer, so the
//                     button's click handler returns before any work starts;
//   start timer       clear the encoder's old tasks, build, StartTask(3),
//                     reset the job state and show the progress dialog modally;
//   OnProgress        per-task percentages averaged into the bar;
//   OnTerminate       failed task: its error in a warning box; a finished
//                     task's warning is kept for the end; final report:
//                     close the dialog and, unless cancelled, enable the end
//                     timer;
//   end timer         "Process is finished!" (with the kept warnings and how
//                     many tasks failed), then the workspace's end action.
//
// Everything runs on the UI thread; the encoder delivers its events there
// while the modal dialog's event loop runs.

#include "engine/encoder.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <exception>
#include <functional>

class QTimer;
#include "common/ui/progressdialog.h"

// The application title: the caption of the boxes that report the errors of
// running tasks and of unexpected exceptions.
inline constexpr char kApplicationTitle[] = "Korvanta";

// The state of the one job that can run at a time (the progress dialog is
// modal). The main window holds it; every workspace's job shares it.
struct JobState {
    QString activeJob; // tag of the running job: "ffcut", "ffbatch", "ffvcl-pre", ...
    bool cancelRequested = false;
    QVector<int> taskPercent; // one entry per queued task, 0..100
};

// Percent done of one task: Round(currentTime * 100 / totalTime), the product
// in 64-bit integers, the division in floating point, halves to even. An
// unknown or zero totalTime counts as 0 %; the result is kept within 0..100.
int taskPercentOf(qint64 currentTime, qint64 totalTime);
// The bar position: Round(sum of taskPercent / taskCount), halves to even;
// 0 when there are no tasks.
int overallPercentOf(const QVector<int>& taskPercent, int taskCount);

// The progress dialog's task line of a job of several tasks: "2 of 7:
// clip.mp4" for the first running task (index 1 of 7, its output's name),
// with " and 2 more" when others run beside it; "" when none runs or the
// job has a single task.
QString runningTaskText(const QList<int>& running, int taskCount, const QString& firstName);

// The end-of-job message: "Process is finished!", then each warning of a
// finished task on a line of its own, then "N of M tasks failed." when any
// task failed.
QString endOfJobText(int failedTasks, int taskCount, const QStringList& warnings);

// What a failed task leaves for "Show Details...": the last lines of
// ffmpeg's log, then the command line it ran (shell-quoted); "" when the
// task never ran.
QString failureDetails(const TTerminateInfo& info);
// The box of a failed task: its errorText with the application title as
// caption and a warning icon, the details behind "Show Details...".
void reportFailedTask(const TTerminateInfo& info);

// The line under "Process is finished!" naming what the job wrote: the one
// output, else the folder all of them are in, else each distinct folder on
// a line of its own. folder receives the folder Open Folder opens (that of
// the first output). Names that are no file (an image-sequence pattern) stand
// for their folder. Both "" when nothing was written.
QString writtenOutputsText(const QStringList& outputs, QString& folder);
// The end-of-job box: text, no caption, warning icon; with what was written
// as its informative text and an Open Folder button that opens the folder.
// True when the folder was opened.
bool reportJobEnd(const QString& text, const QStringList& outputs);

// The handler of exceptions that reach no catch-all of their own (the batch
// and merge start timers): the exception's message in an error box with the
// application title as caption.
void showUnhandledException(const std::exception& e);
void showUnhandledException(); // for exceptions of unknown type

// Helpers for build functions. Each shows its message itself and returns a
// negative value on failure.
//
// AddTask with a cleared input record carrying inputOptions. On failure
// shows errorText (caption "Error", error icon), followed by the engine's
// lastError when appendReason is true (the Cut page shows its text alone,
// the batch page "Add file error: " with the reason).
int addTaskOrReport(TFFEncoder& encoder, const QString& fileName, const QString& inputOptions,
                    const QString& errorText = QStringLiteral("Add source file error! "),
                    bool appendReason = false);
// SetOutput with the given record; on failure removes the task and shows
// "Cannot do convert, error: " + lastError (caption "Error", error icon).
int setOutputOrReport(TFFEncoder& encoder, int taskIndex, const QString& fileName,
                      const TOutputOptions& options);

// The shared part: the job state, the progress dialog and the encoder each
// job tag stops on Cancel. The main window owns one.
class JobRunner : public QObject {
    Q_OBJECT
public:
    explicit JobRunner(JobState& state, QObject* parent = nullptr);

    JobState& state() { return state_; }
    // The shared progress dialog; created after the main window, so it is
    // attached once it exists. Its Cancel button is connected here.
    void setDialog(Tbatchaudioc* dialog);
    Tbatchaudioc* dialog() const { return dialog_; }

    // Which encoder Cancel stops for a tag; nullptr for preparation stages
    // ("ffvcl-pre"), whose Cancel just closes the dialog.
    void registerTag(const QString& tag, TFFEncoder* encoder);
    TFFEncoder* encoderOf(const QString& tag) const { return encoders_.value(tag); }

    // Button1 of the progress dialog.
    void cancel();
    // Closes the progress dialog (a job's final report).
    void closeDialog();
    // Caption, bar at 0, Cancel enabled, then the dialog modally; returns
    // when the dialog is closed. When the dialog is already shown, only the
    // caption, bar and Cancel are set and it returns at once.
    void showDialogModal(const QString& caption);

private:
    JobState& state_;
    QPointer<Tbatchaudioc> dialog_;
    QHash<QString, TFFEncoder*> encoders_;
};

// One workspace's job: its timers, its encoder's events and the steps above.
class Job : public QObject {
    Q_OBJECT
public:
    struct Setup {
        QString tag;                   // "ffcut", "ffbatch", ...
        TFFEncoder* encoder = nullptr; // the workspace's encoder
        bool catchAll = true;          // false for the batch and merge jobs
        int timerInterval = 2;         // ms, for the start and the end timer (merge: 1)
    };

    // startTimer and endTimer belong to the workspace (they carry its names);
    // the job makes them one-shot with the interval and connects them.
    Job(JobRunner& runner, const Setup& setup, QTimer* startTimer, QTimer* endTimer,
        QObject* parent = nullptr);

    // The progress dialog's caption for this run ("Cut video......").
    std::function<QString()> caption;
    // Queues the tasks on the encoder (which has no tasks left when it is
    // called). Returns false after showing its own message: nothing starts.
    std::function<bool(TFFEncoder&)> build;
    // Called for the final report of a run that was not cancelled, after the
    // dialog has closed. Unset: enable the end timer. Workspaces with further
    // steps (a second stage, a post-processing pass) put them here.
    std::function<void()> finished;
    // Called by the end timer after "Process is finished!".
    std::function<void()> endAction;
    // Replaces the common progress rule (frame extraction weighs its own).
    std::function<void(const TProgressInfo&)> progressRule;
    // The files the end message names. Unset: the outputs of the tasks
    // that finished in the last run.
    std::function<QStringList()> outputs;

    const Setup& setup() const { return setup_; }
    // The outputs of the tasks of the last run that finished, in the order
    // they finished.
    const QStringList& writtenOutputs() const { return written_; }
    TFFEncoder& encoder() const { return *setup_.encoder; }
    QTimer* startTimer() const { return startTimer_; }
    QTimer* endTimer() const { return endTimer_; }

    // Enables the start timer; the work begins when it fires.
    void start();

    // The handlers, public so that a workspace can call them from its own
    // named slots and tests can drive them.
    void startTimerFired();
    void onProgress(QObject* sender, PProgressInfo info);
    void onTerminate(QObject* sender, const TTerminateInfo& info);
    void endTimerFired();

private:
    void buildAndRun();

    JobRunner& runner_;
    Setup setup_;
    QTimer* startTimer_;
    QTimer* endTimer_;
    bool running_ = false; // between StartTask and the final report
    // Of the current run: its tasks, how many failed, the warnings of the
    // finished ones.
    int taskCount_ = 0;
    int failedTasks_ = 0;
    QStringList warnings_;
    QStringList written_;     // outputs of the finished tasks
    QList<int> runningTasks_; // tasks that reported progress and have not ended, in order
    void showRunningTasks();
};
