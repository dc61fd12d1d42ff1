#pragma once
// The batch job: in convert mode one task per listed file, in join mode one
// task with every listed file as an input. The names and option texts are
// pure functions of the settings and the probed facts of each row; queueBatch
// walks the list and hands the tasks to the encoder.

#include "options/sourcefacts.h"
#include "workspaces/batch/batchsettings.h"

#include <QList>
#include <QString>
#include <QStringList>

class BatchList;
class TFFEncoder;

// Tag of the running batch job in the main window's job state.
inline constexpr const char* batchJobTag = "ffbatch";
// Caption of the progress dialog.
inline constexpr const char* batchDialogCaption = "Convert......";

// One listed file as the job sees it once its row was selected.
struct BatchSource {
    QString path;
    SourceFacts facts;
    bool hasAudio = false;
};

// "*.AVI" -> ".avi".
QString targetExtension(const QString& format);

// To Audio takes nothing from a file without sound.
bool skipsSource(const BatchSettings& settings, const BatchSource& source);

// Where a converted file goes: folder + the source's name without its
// extension + the target extension. When a file of that name exists, or the
// name is taken by one of avoid (the listed sources and the outputs already
// given to other rows of this run, compared as files), "NEW_" goes in front;
// an existing "NEW_" file is overwritten, so a second run writes the same
// names. Should the "NEW_" name be taken by one of avoid too, "NEW_2_",
// "NEW_3_", ... follow, so that no two tasks write one file and no task
// writes over a listed source.
QString convertOutputName(const QString& folder, const QString& sourcePath, const QString& format,
                          const QStringList& avoid);

// The option text of one output, in this order: " -y"; " -an" (mute video)
// or " -vn" (sound only); the codec and quality options; for a video
// container the frame-size options (" -aspect W:H"); " -af " with volume and
// tempo; " -vf " with flips and rotations, motion and size.
// Throws std::domain_error where the codec rules need a frame rate the
// source lacks.
QString batchOutputOptions(const BatchSettings& settings, const QString& sourcePath,
                           const QString& outputName, const SourceFacts& facts);

struct BatchTask {
    QStringList inputs; // in order; more than one only for a join
    QString output;
    QString options;
    bool join = false;
};

// The tasks for the sources that were not skipped. Convert: one per source,
// named by convertOutputName (avoid starts with listedPaths). Join: one task
// with every source as an input into settings.joinOutput, its options made
// from the last source's facts. No sources: no task.
QList<BatchTask> planBatch(const BatchSettings& settings, const QList<BatchSource>& sources,
                           const QStringList& listedPaths);

// The probing half of queueBatch: selects every row as queueBatch does
// (messages included) and returns the planned tasks, queuing nothing.
QList<BatchTask> collectBatch(TFFEncoder& encoder, BatchList& list, const BatchSettings& settings,
                              bool& selectingForJob);
// The queuing half: adds the tasks to encoder. False after the message of a
// refused input or output, or when tasks is empty.
bool queueBatchTasks(TFFEncoder& encoder, const QList<BatchTask>& tasks);

// Queues the job on encoder (which holds no tasks when it is called):
// selects every row of list in turn with selectingForJob set, so that the
// encoder's decoder describes it (a row whose file can no longer be read is
// removed there, and the job goes on with the row that took its place),
// skips sound-less rows for To Audio ("No audio stream with " + path), then
// adds the planned tasks. Returns true when tasks were queued and the job
// may start; false after the message of a failure, or when no row is left
// to convert. selectingForJob is clear afterwards, also when an exception
// passes through.
bool queueBatch(TFFEncoder& encoder, BatchList& list, const BatchSettings& settings, bool& selectingForJob);
