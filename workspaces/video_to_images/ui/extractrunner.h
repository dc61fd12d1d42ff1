#pragma once
// The frame-extraction job of the video-to-images page, from the moment its
// start button has passed its checks to the end message: the page's timers
// and the handlers of its encoder's events.
//
//   start()               job tag, progress dialog "Processing......" shown
//                         modally; timer_vcl fires inside it
//   timer_vcl             clears old tasks, reads the settings, queues the
//                         task; Express Total queues its K tasks one per
//                         event-loop step (the bar fills its first third,
//                         Cancel stops before anything starts), then
//                         StartTask(3)
//   FFVCLProgress         the bar, by the job's own weighting
//   FFVCLTerminate        a failed task's error; the final report hands over
//                         to the composite pass, the padding pass or the end
//   timer_ffvcl_composite one frame of the composite pass per step
//   timer_ffvcl_padzero   "Pad zero to file name......" with Cancel disabled;
//   timer_padzero         one rename per step
//   timer_ffvcl_end       "Process is finished!"
//
// A failure while queuing shows its messages, drops the queued tasks and
// closes the dialog, so the window is the user's again.

#include "engine/records.h"
#include "workspaces/video_to_images/extractjob.h"
#include "workspaces/video_to_images/padzero.h"

#include <QObject>

#include <functional>
#include <memory>

class CompositePass;
class JobRunner;
class QTimer;
class TFFEncoder;

// Queues one task of an extraction job on encoder; false after the message
// of a refused input or output. The run and the command preview both use it.
bool queueExtractTask(TFFEncoder& encoder, const ExtractTask& task);

class ExtractRunner : public QObject {
    Q_OBJECT
public:
    // settings reads the page's controls (called when timer_vcl fires).
    ExtractRunner(JobRunner& jobs, TFFEncoder& encoder, std::function<ExtractSettings()> settings,
                  QObject* parent = nullptr);
    ~ExtractRunner() override;

    // Starts a run whose checks passed. framesFolder is this run's fresh
    // folder of single frames when the program composes the grids, else "".
    // Returns once the progress dialog has closed.
    void start(bool express, const QString& framesFolder);

    QTimer* timer_vcl;
    QTimer* timer_ffvcl_composite;
    QTimer* timer_ffvcl_padzero;
    QTimer* timer_padzero;
    QTimer* timer_ffvcl_end;

    void timer_vclTimer();
    void FFVCLProgress(QObject* sender, PProgressInfo info);
    void FFVCLTerminate(QObject* sender, const TTerminateInfo& info);
    void timer_ffvcl_compositeTimer();
    void timer_ffvcl_padzeroTimer();
    void timer_padzeroTimer();
    void timer_ffvcl_endTimer();

    // The job of the current or last run (names, tasks, N).
    const ExtractJob& job() const { return job_; }

private:
    void queueStep();
    bool queueTask(int index);
    void startTasks();
    void failQueuing(bool showProcessError);
    void endComposite();
    void setProgress(int position);

    JobRunner& jobs_;
    TFFEncoder& encoder_;
    std::function<ExtractSettings()> readSettings_;
    QTimer* queueTimer_;

    ExtractSettings settings_;
    ExtractJob job_;
    QString framesFolder_;
    int queued_ = 0;
    std::unique_ptr<CompositePass> pass_;
    QList<PadRename> padPlan_;
    int padIndex_ = -1; // -1: the plan is not made yet
};
