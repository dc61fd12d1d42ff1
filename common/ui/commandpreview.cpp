/*
 * Builds the preview text: placeholder names and notes for outputs not chosen yet, and the
 * shell-quoted lines of an encoder's queued tasks.
 */
#include "common/ui/commandpreview.h"

#include "common/shellquote.h"
#include "engine/encoder.h"

#include <QDir>

QString placeholderOutput(const QString& folder, const QString& ext) {
    // Folder "/tmp" and ext "mp4" give "/tmp/<output>.mp4".
    return QDir(folder).filePath(QStringLiteral("<output>.") + ext);
}

QString placeholderNote(const QString& what, const QString& button) {
    return QStringLiteral("The %1 is a placeholder: \"%2\" asks for it.").arg(what, button);
}

QStringList commandLines(const TFFEncoder& encoder) {
    QStringList lines;
    for (int i = 0; i < encoder.taskCount(); ++i)
        lines << shellCommandLine(TFFEncoder::ffmpegPath(), encoder.taskArguments(i));
    return lines;
}

QStringList previewCommands(const std::function<bool(TFFEncoder&)>& build) {
    TFFEncoder scratch;
    // A missing build function yields an empty list, the same as a refusal.
    if (!build || !build(scratch))
        return {};
    return commandLines(scratch);
}
