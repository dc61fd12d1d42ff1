#pragma once
// The run of the pairs page: one engine task per image row, one after the
// other, inside the shared progress dialog.
//
//   start()            pairIndex 0, the step timer enabled, the dialog shown
//                      modally (returns when the run is over);
//   step timer         checks the pair's files, selects its image row for
//                      the job, builds and starts its task; a refusal ends
//                      the run there (dialog closed, earlier outputs kept);
//   OnProgress         each pair fills its share of the bar;
//   OnTerminate        a failed task shows its error; the final report
//                      removes the pair's GIF copy and goes on with the next
//                      pair, or closes the dialog after the last one (or
//                      after Cancel) and, unless cancelled, starts the end
//                      timer;
//   end timer          "Process is finished!", then the folder is opened
//                      when asked.

#include "engine/records.h"
#include "workspaces/image_pairs/pairjob.h"
#include "workspaces/image_pairs/pairsettings.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class JobRunner;
class PathList;
class QTimer;
class TFFEncoder;
struct SharedValues;

class PairsRun : public QObject {
    Q_OBJECT
public:
    struct Parts {
        TFFEncoder* encoder = nullptr; // FFi2vbb
        JobRunner* runner = nullptr;
        SharedValues* shared = nullptr; // selectingForJob, batchOutputFolder
        PathList* images = nullptr;
        PathList* audios = nullptr;
        QTimer* stepTimer = nullptr; // timer_i2vbb
        QTimer* endTimer = nullptr;  // timer_ffi2vbb_end
    };
    explicit PairsRun(const Parts& parts, QObject* parent = nullptr);

    // The page's settings as they stand, read at every pair step.
    std::function<PairSettings()> settings;
    // Called at each pair step before the settings are read (the page
    // forces the naming to "Image File" when there are no audio rows).
    std::function<void()> beforePair;

    // The checks and the folder choice have passed: runs every pair inside
    // the modal progress dialog.
    void start();

    // The command of every pair in run order, each built as its pair step
    // builds it (queuePair) but on a scratch encoder, into outputFolder;
    // nothing runs. A GIF's working copy is written for its probe and
    // removed again. A pair whose step would end the run ends the list, and
    // stop then holds that step's message.
    QStringList preview(const PairSettings& s, const QString& outputFolder, QString& stop) const;

    int pairIndex() const { return pairIndex_; }
    bool running() const { return running_; }

    void stepTimerFired();
    void onProgress(QObject* sender, PProgressInfo info);
    void onTerminate(QObject* sender, const TTerminateInfo& info);
    void endTimerFired();

private:
    // The files of pair k (no audio when the audio list is empty).
    PairRows rowsOf(int k) const;
    // Queues pair rows' task on encoder (cleared first): the run and the
    // preview both build it here.
    static bool queuePair(TFFEncoder& encoder, const PairSettings& s, const PairRows& rows,
                          const QString& outputFolder, PairStep& step);
    void runStep();
    // The run ends at a pair whose task never started.
    void endBeforeTask();
    void removeWorkingCopy();

    Parts p_;
    int pairIndex_ = 0;
    bool running_ = false; // from start() until the dialog closes
    QString workingCopy_;  // the GIF copy of the current pair, written by this run
};
