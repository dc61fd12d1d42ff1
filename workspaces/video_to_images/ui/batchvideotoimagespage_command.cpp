// "Show Command" on the batch video-to-images page: every listed video
// goes through the run's own steps (open and probe, names, grid check, job,
// queueing) on a scratch encoder, which starts nothing.

#include "common/folders.h"
#include "common/ui/commandpreview.h"
#include "engine/encoder.h"
#include "workspaces/video_to_images/batchextractlist.h"
#include "workspaces/video_to_images/ui/batchvideotoimagespage.h"
#include "workspaces/video_to_images/ui/extractrunner.h"

#include <QDir>

// Builds the command lines an "Extract Images" run would queue, without starting anything. The
// same start checks run first, and the output folder is the one stored at the last run. Each
// listed video is then opened and probed on a scratch encoder, named, checked for grid size, built
// into a job, and its tasks are queued. When a video would stop the run, the lines built so far
// are returned and the note names that video and the reason. The note also covers the placeholder
// folder, grid composing, padding and temporary output.
QStringList BatchVideoToImagesPage::commandPreview(QString* note) {
    if (note)
        note->clear();
    // While files are still being added the count is not final, so no lines are built and only the
    // note explains why.
    if (list_->adding()) {
        if (note)
            *note = QString::fromLatin1(kListStillAddingNote);
        return {};
    }
    BatchExtractSettings s = settings();
    if (!startChecksPass(s))
        return {};
    QStringList notes;
    s.outputFolder = shared().batchOutputFolder;
    // With no folder chosen yet, a placeholder stands in and a note points to "Extract Images" as
    // the place to choose it.
    if (s.outputFolder.isEmpty()) {
        s.outputFolder = QString::fromLatin1(kFolderPlaceholder);
        notes << placeholderNote(QStringLiteral("output folder"), QStringLiteral("Extract Images"));
    }

    QString stop;
    // This is declared outside the lambda so that after a break it holds the index of the stopping
    // video. With three videos and the second failing to open, it is 1 and the note names video 2.
    int videos = 0;
    const QStringList lines = previewCommands([&](TFFEncoder& scratch) {
        // A single name allocator serves the whole preview, as runNames_ does for a run, so each
        // video's names are taken in run order.
        BatchRunNames runNames;
        for (; videos < list_->count(); ++videos) {
            const QString path = list_->path(videos);
            QString caption;
            if (!openVideo(scratch.decoder(), path, stop, caption))
                break;
            const BatchVideo video = probedVideo(scratch.decoder(), path);
            // The scratch decoder is reused for every video, so each source is closed before the
            // next one is opened.
            scratch.decoder().closeSource();
            const BatchVideoNames names = runNames.take(s, path);
            const ExtractSettings single = batchExtractSettings(s, video);
            if (const std::optional<QString> problem = gridSizeProblem(single, video.facts, batchTextRules)) {
                stop = *problem;
                break;
            }
            // The run makes a fresh frames folder for each composing video.
            const QString frames =
                composesFrames(single)
                    ? QDir(tmpFolder()).filePath(QStringLiteral("<frames of video %1>").arg(videos + 1))
                    : QString();
            const ExtractJob job = buildBatchExtractJob(s, video, names, frames);
            // If the scratch encoder refuses a task, the preview ends with the lines queued so
            // far.
            for (const ExtractTask& task : job.tasks)
                if (!queueExtractTask(scratch, task))
                    return false;
        }
        return true;
    });
    if (videos < list_->count())
        notes << QStringLiteral("The run would stop at video %1: %2").arg(videos + 1).arg(stop);
    if (batchComposesFrames(s))
        notes << QStringLiteral(
            "The frames of each video go to a working folder made for it; the grid "
            "pictures are then composed from them by the program itself, without ffmpeg.");
    if (s.padZero)
        notes << QStringLiteral(
            "The numbers in the picture names are padded with zeros after the last video.");
    notes << QString::fromLatin1(kTemporaryOutputNote);
    if (note)
        *note = notes.join(QLatin1Char(' '));
    return lines;
}
