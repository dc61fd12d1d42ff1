#pragma once
// The shared progress dialog of every conversion job: a caption, the task
// that runs, one bar with its percentage, the time running and left, and a
// Cancel button. The job runner fills and closes it; a workspace that shows
// it for a step of its own (a preparation stage, emptying the working folder)
// uses the same controls.

#include "common/folders.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

class QLabel;
class QProgressBar;
class QPushButton;

// It is also the progress display of emptying the working folder.
class Tbatchaudioc : public QDialog, public FolderProgress {
    Q_OBJECT
public:
    explicit Tbatchaudioc(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;              // the job's caption
    QProgressBar* progresstotal = nullptr; // 0..100 unless a workspace sets another maximum
    QPushButton* Button1 = nullptr;        // "Cancel"; Escape triggers it too
    QLabel* labelTask = nullptr;           // "2 of 7: clip.mp4" while a job of several tasks runs
    QLabel* labelTime = nullptr;           // "0:35 running, about 2 min left, 2.5x real time"

    // A job's run begins: the clock starts again, the task line is cleared
    // and the time left is estimated from the bar.
    void restartFigures();
    void setTaskText(const QString& text);
    // ffmpeg's own speed for the one task running (0: unknown, or several
    // tasks at once): said after the times.
    void setSpeed(double timesRealTime);

    // Closes the dialog from program code (a job's final report). Unlike a
    // close from the window system, this never counts as Cancel.
    void closeDialog();

    // Emptying a folder: the label with the bar at 0 and Cancel disabled;
    // after each entry pending events are processed and the bar advances by
    // 1, back to 0 when it reaches 100; at the end the dialog closes.
    void begin(const QString& label) override;
    void step() override;
    void end() override;

signals:
    // Button1 was clicked, by mouse, keyboard or Escape.
    void cancelClicked();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Escape and a close request from the window system act as Cancel, and
    // only while Cancel is enabled; the dialog itself never just vanishes
    // under a running job.
    void reject() override;

private:
    void refreshFigures();

    QElapsedTimer clock_;
    QTimer tick_;             // the running time moves on between reports
    bool estimating_ = false; // the bar measures a job (not a folder being emptied)
    double speed_ = 0;        // ffmpeg's speed of the one running task (0: none)
};
