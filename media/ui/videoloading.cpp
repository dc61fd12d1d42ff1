/*
 * Wraps loadVideo: a failed probe shows its message and yields nothing. askVideoFile runs the open
 * dialog for video files.
 */
#include "media/ui/videoloading.h"

#include "common/extlists.h"
#include "common/uiservices.h"

std::optional<LoadedVideo> loadVideoOrShow(TFFDecoder& decoder, const QString& path) {
    LoadResult r = loadVideo(decoder, path);
    if (!r.probe.ok) {
        ui().message(r.probe.message, QString(), MsgIcon::Error);
        return std::nullopt;
    }
    return r.video;
}

QString askVideoFile() {
    OpenFileRequest request;
    request.filter = QStringLiteral("Video Files|") + videoInputExts;
    request.fileName = QString();
    const QStringList files = ui().openFiles(request);
    // If several files come back, only the first is used.
    return files.isEmpty() ? QString() : files.first();
}
