/*
 * Runs a page's crop-area button: it checks for a loaded video, picks the frame and opens the
 * dialog on it.
 */
#include "media/ui/cropframe.h"

#include "common/folders.h"
#include "common/uiservices.h"
#include "engine/decoder.h"
#include "options/ui/cropareadialog.h"

void openCropArea(CropAreaDialog* dialog, TFFDecoder& decoder, bool wholeRange, qint64 durationUs,
                  const QString& frameFileName) {
    if (decoder.videoStreamCount() <= 0) {
        ui().message(QStringLiteral("The source video file is NOT loaded!"), QStringLiteral("Error"),
                     MsgIcon::Error);
        return;
    }
    if (!dialog)
        return;
    QImage frame;
    bool got = false;
    // An exception from the decoder counts as a failed read, so the user sees the decoder's
    // lastError message instead of an escaped exception.
    try {
        got = chooseCropFrame(decoder, wholeRange, durationUs, frame);
    } catch (const std::exception&) {
        got = false;
    }
    if (!got) {
        ui().message(QStringLiteral("Read frame failed: ") + decoder.lastError(), QString(), MsgIcon::Error);
        return;
    }
    dialog->openWithFrame(frame, workingFolder() + frameFileName);
}
