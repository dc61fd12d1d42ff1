/*
 * Plans the batch job and hands it to the encoder. collectBatch selects each list row so that the
 * decoder describes its file, gathers the rows that are not skipped, and passes them to planBatch.
 * planBatch builds one task per source or a single join task, naming outputs through
 * convertOutputName against an avoid list that grows with every name given. queueBatchTasks then
 * adds each task through AddTask, AddInput and SetOutput and stops at the first refusal. FlagGuard
 * keeps selectingForJob set only while one row is being selected.
 */
#include "workspaces/batch/batchjob.h"

#include "common/extlists.h"
#include "common/paths.h"
#include "common/uiservices.h"
#include "engine/encoder.h"
#include "options/codecoptions.h"
#include "options/framegeometry.h"
#include "options/sourcefacts_from_decoder.h"
#include "workspaces/batch/batchlist.h"

#include <QFileInfo>

namespace {

// Compares through sameFile rather than as strings, so another spelling of the same file counts as
// taken; an empty avoid list takes nothing.
bool takenBy(const QString& name, const QStringList& avoid) {
    for (const QString& other : avoid) {
        if (sameFile(name, other))
            return true;
    }
    return false;
}

bool existsOnDisk(const QString& name) {
    // A dangling link counts: writing through it would create its target.
    const QFileInfo info(name);
    return info.exists() || info.isSymLink();
}

// Sets a flag for the life of the guard, clearing it on every way out.
class FlagGuard {
public:
    // The guard holds a reference, so the flag must outlive it; copying is deleted so that only
    // one guard clears the flag.
    explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagGuard() { flag_ = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& flag_;
};

} // namespace

// " *.Mkv " is trimmed to "*.Mkv", loses the star and becomes ".mkv"; text without a star is only
// trimmed and lower-cased.
QString targetExtension(const QString& format) {
    QString ext = format.trimmed();
    if (ext.startsWith('*'))
        ext.remove(0, 1);
    return ext.toLower();
}

bool skipsSource(const BatchSettings& settings, const BatchSource& source) {
    return settings.outputKind == BatchOutputKind::Audio && !source.hasAudio;
}

QString convertOutputName(const QString& folder, const QString& sourcePath, const QString& format,
                          const QStringList& avoid) {
    const QString dir = withTrailingSlash(folder);
    // completeBaseName drops only the last suffix: "clip.v2.mp4" with "*.AVI" gives "clip.v2.avi".
    const QString name = QFileInfo(sourcePath).completeBaseName() + targetExtension(format);
    const QString plain = dir + name;
    // The plain name is used only when it is free both on disk and in avoid.
    if (!existsOnDisk(plain) && !takenBy(plain, avoid))
        return plain;
    QString candidate = dir + "NEW_" + name;
    // The loop checks avoid only, never the disk, so an existing "NEW_" file is written over; n
    // starts at 2, so the next candidate after "NEW_" is "NEW_2_".
    for (int n = 2; takenBy(candidate, avoid); ++n)
        candidate = dir + "NEW_" + QString::number(n) + "_" + name;
    return candidate;
}

QString batchOutputOptions(const BatchSettings& s, const QString& sourcePath, const QString& outputName,
                           const SourceFacts& facts) {
    Chains c;
    c.options = " -y";
    appendEffectsAndQuality(c, {s.outputKind, s.volume, s.tempo, s.transform, s.motion}, sourcePath,
                            outputName, facts);
    // The frame-size pieces are added only for an output with a listed video extension, so a
    // sound-only output never gets size options.
    if (hasListedExt(outputName, videoOutputExts)) {
        if (s.frameSize == BatchFrameSize::Original)
            sourceSizePiece(c, outputName, facts);
        else
            customSizePiece(c, CustomSize{s.customWidth, s.customHeight, s.pad}, outputName, facts);
    }
    // Runs after every piece has been appended, because it completes the chains that the pieces
    // fed.
    closeChains(c);
    return c.options;
}

QList<BatchTask> planBatch(const BatchSettings& s, const QList<BatchSource>& all,
                           const QStringList& listedPaths) {
    QList<BatchSource> sources;
    for (const BatchSource& source : all) {
        if (!skipsSource(s, source))
            sources.append(source);
    }
    QList<BatchTask> tasks;
    // When every source was skipped, or none was given, there is no task, and queueBatchTasks
    // later reports false.
    if (sources.isEmpty())
        return tasks;

    if (s.mode == BatchMode::Join) {
        // One output, made once every file is an input; the last file's
        // streams decide the quality and size options.
        const BatchSource& last = sources.constLast();
        BatchTask task;
        for (const BatchSource& source : sources)
            task.inputs.append(source.path);
        task.output = s.joinOutput;
        task.options = batchOutputOptions(s, last.path, task.output, last.facts);
        task.join = true;
        tasks.append(task);
        return tasks;
    }

    // The listed paths and the sources overlap; the duplicates only repeat checks. Listed rows
    // that were removed or skipped still guard against being overwritten.
    QStringList avoid = listedPaths;
    for (const BatchSource& source : sources)
        avoid.append(source.path);
    for (const BatchSource& source : sources) {
        BatchTask task;
        task.inputs = {source.path};
        task.output = convertOutputName(s.outputFolder, source.path, s.targetFormat, avoid);
        task.options = batchOutputOptions(s, source.path, task.output, source.facts);
        // Each output joins avoid before the next source is named. With "a.mp4" and "a.mkv"
        // converted to "*.AVI", the first gets "a.avi"; for the second that name is taken, so it
        // gets "NEW_a.avi".
        avoid.append(task.output);
        tasks.append(task);
    }
    return tasks;
}

bool queueBatch(TFFEncoder& encoder, BatchList& list, const BatchSettings& settings, bool& selectingForJob) {
    return queueBatchTasks(encoder, collectBatch(encoder, list, settings, selectingForJob));
}

QList<BatchTask> collectBatch(TFFEncoder& encoder, BatchList& list, const BatchSettings& settings,
                              bool& selectingForJob) {
    // Taken before any row is selected, so a row that selection removes still keeps its file out
    // of the output names.
    const QStringList listed = list.paths();
    QList<BatchSource> sources;
    // Each row is selected so that the decoder describes its file. A row
    // whose file cannot be read any more is removed by its selection and the
    // next row takes its index: the same index is tried again, so no row is
    // skipped or queued twice.
    int i = 0;
    while (i < list.count()) {
        bool selected = false;
        {
            // The inner block ends the guard right after selectRow, so the flag is clear again
            // before the message below can open.
            FlagGuard guard(selectingForJob);
            selected = list.selectRow(i);
        }
        // When the row was removed, i is not advanced: the next row now sits at index i, and
        // count() has shrunk, so the loop still ends.
        if (!selected)
            continue;
        TFFDecoder& decoder = encoder.decoder();
        // Read at once: the decoder describes only the row selected last, and the next selection
        // replaces it.
        BatchSource source{list.row(i).path, sourceFactsFrom(decoder), decoder.audioStreamIndex() >= 0};
        ++i;
        // i has already moved on, so a skipped row stays in the list and is not tried again.
        if (skipsSource(settings, source)) {
            ui().message("No audio stream with " + source.path, QString(), MsgIcon::Error);
            continue;
        }
        sources.append(source);
    }

    return planBatch(settings, sources, listed);
}

bool queueBatchTasks(TFFEncoder& encoder, const QList<BatchTask>& tasks) {
    for (const BatchTask& task : tasks) {
        TInputOptions first;
        first.clear();
        // The first input creates the task; a negative index means the encoder refused it, and
        // tasks queued before stay in the encoder.
        const int t = encoder.AddTask(task.inputs.constFirst(), first);
        if (t < 0) {
            ui().message("Add file error: " + encoder.lastError(), QStringLiteral("Error"), MsgIcon::Error);
            return false;
        }
        for (int k = 1; k < task.inputs.size(); ++k) {
            TInputOptions in;
            in.clear();
            if (encoder.AddInput(t, task.inputs.at(k), in) < 0) {
                ui().message("Join file error: " + encoder.lastError(), QStringLiteral("Error"),
                             MsgIcon::Error);
                return false;
            }
        }
        TOutputOptions out;
        out.clear();
        out.options = task.options;
        out.join = task.join;
        if (encoder.SetOutput(t, task.output, out) < 0) {
            // The reason first: RemoveTask may replace it.
            const QString reason = encoder.lastError();
            encoder.RemoveTask(t);
            ui().message("Cannot do convert, error: " + reason, QStringLiteral("Error"), MsgIcon::Error);
            return false;
        }
    }
    // Every task was accepted here, so the result is false only when there were no tasks.
    return !tasks.isEmpty();
}
