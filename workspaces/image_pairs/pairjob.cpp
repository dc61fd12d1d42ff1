/*
 * Pure pieces of the image-pairs job: start checks and their messages, output naming, the option
 * text of one task, the progress bar position, and queueing one pair's task on an encoder.
 * queuePairTask ties the others together: a GIF is first copied to JPEG, the image goes in with "
 * -loop 1", the audio is a second input, the audio length is probed when needed, then the output
 * is named and its options set. On a refusal it fills PairStep and returns false, removing any
 * task it added; unreadable images throw instead.
 */
#include "workspaces/image_pairs/pairjob.h"

#include "common/extlists.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/timetext.h"
#include "engine/encoder.h"
#include "media/imageload.h"
#include "media/imagesave.h"
#include "options/codecoptions.h"
#include "options/framegeometry.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace {

const QString kErrorCaption = QStringLiteral("Error");

} // namespace

// The first failing check wins: 0 images and 3 audio give NoImages; 3 images and 2 audio give
// ListMismatch; 3 images, 0 audio and Audio Duration give NoAudioForDuration.
PairsStartCheck pairsStartCheck(int imageCount, int audioCount, bool audioDuration) {
    if (imageCount == 0)
        return PairsStartCheck::NoImages;
    if (audioCount != 0 && audioCount != imageCount)
        return PairsStartCheck::ListMismatch;
    if (audioCount == 0 && audioDuration)
        return PairsStartCheck::NoAudioForDuration;
    return PairsStartCheck::Ok;
}

QString pairsStartMessage(PairsStartCheck check) {
    switch (check) {
    case PairsStartCheck::Ok:
        return {};
    case PairsStartCheck::NoImages:
        return QStringLiteral("Please add image files!");
    case PairsStartCheck::ListMismatch:
        // The words run together as users have always seen them.
        return QStringLiteral("Please adjust the image file list or audio file list. The total number "
                              "ofaudio files must be equal to the total number of image files. Or clearthe "
                              "audio file list to only convert image to video (no audio).");
    case PairsStartCheck::NoAudioForDuration:
        return QString::fromLatin1(pairsNoAudioForDuration);
    }
    // Reached only for a value outside the enum.
    return {};
}

QString pairFormatExtension(const QString& formatItem) {
    QString ext = formatItem.toLower();
    // Only a leading "*." is removed; an item without it comes back just lower-cased.
    if (ext.startsWith(QLatin1String("*.")))
        ext.remove(0, 2);
    return ext;
}

QString pairOutputName(const QString& folder, const QString& namedAfter, const QString& extension) {
    // The folder must end in a slash because it is joined directly. Example: folder "out/",
    // namedAfter "a/clip.wav", extension "mp4" give "out/clip.wav.mp4", then "out/clip.wav-2.mp4"
    // if that exists.
    const QString stem = folder + QFileInfo(namedAfter).fileName();
    const QString dotExt = QLatin1Char('.') + extension;
    QString name = stem + dotExt;
    // exists() follows links; a dangling link is a taken name too.
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = stem + QLatin1Char('-') + QString::number(n) + dotExt;
    return name;
}

QString pairGifCopyName(const QString& folder, const QString& imagePath) {
    return folder + QFileInfo(imagePath).fileName() + QStringLiteral(".jpg");
}

bool isGifImage(const QString& imagePath) {
    // The extension is lower-cased before the comparison, so ".GIF" matches too.
    return fileExtension(imagePath).toLower() == QLatin1String(".gif");
}

QString pairLengthPiece(const PairSettings& s, qint64 audioDuration) {
    if (!s.audioDuration)
        return QStringLiteral(" -t ") + s.customDuration;
    if (audioDuration <= 0)
        return QStringLiteral(" -shortest");
    // Example: 90 500 000 microseconds gives " -t 00:01:30.500".
    return QStringLiteral(" -t ") + formatTimeUs(audioDuration);
}

QString pairOutputOptions(const PairSettings& s, const QString& outputName, QSize imageSize,
                          qint64 audioDuration) {
    Chains c;
    c.options = QStringLiteral(" -y") + pairLengthPiece(s, audioDuration) + QStringLiteral(" -r ") +
                s.framesPerSecond;
    // The workspace's decoder holds no source while the options are built.
    const SourceFacts noSource;
    c.options += codecOptions(outputName, noSource);
    c.options += QStringLiteral(" -q:v 0 -q:a 0");
    // The size pieces are added only for outputs with a listed video extension; other outputs get
    // no scaling.
    if (hasListedExt(outputName, videoOutputExts)) {
        if (s.customSize) {
            // Always scales and sets the aspect, also to the image's own size.
            customSizePiece(c, CustomSize{s.width, s.height, false}, outputName, noSource);
        } else {
            // The image's size stands in as the source, so sourceSizePiece compares the size rule
            // against the image.
            SourceFacts image;
            image.width = imageSize.width();
            image.height = imageSize.height();
            sourceSizePiece(c, outputName, image);
        }
    }
    closeChains(c);
    return c.options;
}

int pairBarPosition(int taskPercent, int pairIndex, int pairCount) {
    // Guards the division; no pairs gives position 0.
    if (pairCount <= 0)
        return 0;
    // Widened to qint64 before 100 times pairIndex. Example: 50 percent of pair 1 of 4 gives (50 +
    // 100) / 4 = 37.5, rounded to 38.
    return static_cast<int>(roundDiv(static_cast<qint64>(taskPercent) + 100LL * pairIndex, pairCount));
}

bool pairFilesPresent(const PairRows& rows, PairStep& step) {
    if (!QFileInfo::exists(rows.image)) {
        step.message = QStringLiteral("Can not find out the source image file:") + rows.image;
        step.caption = kErrorCaption;
        return false;
    }
    // The audio file is checked only when the row has one.
    if (!rows.audio.isEmpty() && !QFileInfo::exists(rows.audio)) {
        step.message = QStringLiteral("Can not find out the source audio file:") + rows.audio;
        step.caption = kErrorCaption;
        return false;
    }
    return true;
}

namespace {

// Writes the JPEG copy of a GIF into workFolder; the copy's name, or ""
// after a refusal described in step.
QString copyGif(const QString& image, const QString& workFolder, PairStep& step) {
    // A folder that cannot be made is a refusal (empty return); a failed read or write throws
    // instead.
    if (!QDir().mkpath(workFolder)) {
        step.message = QString::fromLatin1(pairsTmpFolderError);
        step.caption = kErrorCaption;
        return {};
    }
    const ImageLoad loaded = loadImage(image);
    if (!loaded.ok())
        throw std::runtime_error(("cannot read " + image + ": " + loaded.error).toStdString());
    const QString copy = pairGifCopyName(workFolder, image);
    QString error;
    const bool saved = saveImageFile(loaded.image, copy, &error);
    // A half-written copy is this step's file too: the caller removes it.
    step.workingCopy = copy;
    if (!saved)
        throw std::runtime_error(("cannot write " + copy + ": " + error).toStdString());
    return copy;
}

// The length of the sound in microseconds, -1 when the probe cannot tell.
qint64 probedLength(TFFEncoder& encoder, const QString& audio) {
    TFFDecoder& decoder = encoder.decoder();
    // The return of openSource is not used; isOpen decides. The source is closed either way, so
    // the decoder holds no source afterwards.
    decoder.openSource(audio);
    const qint64 duration = decoder.isOpen() ? decoder.fileInfo().duration : -1;
    decoder.closeSource();
    return duration;
}

} // namespace

bool queuePairTask(TFFEncoder& encoder, const PairSettings& s, const PairRows& rows,
                   const QString& outputFolder, const QString& workFolder, PairStep& step) {
    // Leftover tasks are cleared so the encoder holds only this pair's task.
    if (encoder.taskCount() > 0)
        encoder.ClearTasks();
    QString input = rows.image;
    if (isGifImage(rows.image)) {
        input = copyGif(rows.image, workFolder, step);
        if (input.isEmpty())
            return false;
    }
    TInputOptions in;
    in.options = QStringLiteral(" -loop 1");
    const int task = encoder.AddTask(input, in);
    // A negative index means no task was added, so nothing is removed.
    if (task < 0) {
        step.message = QStringLiteral("Video file open error: ") + encoder.lastError();
        step.processError = true;
        return false;
    }
    if (!rows.audio.isEmpty() && encoder.AddInput(task, rows.audio) < 0) {
        step.message = QStringLiteral("Audio file open error: ") + encoder.lastError();
        step.processError = true;
        // The half-built task is removed so no task without its audio stays queued.
        encoder.RemoveTask(task);
        return false;
    }

    const qint64 audioLength =
        s.audioDuration && !rows.audio.isEmpty() ? probedLength(encoder, rows.audio) : -1;
    // Naming after the audio falls back to the image when the row has none.
    const QString namedAfter = s.namedByAudio && !rows.audio.isEmpty() ? rows.audio : rows.image;
    step.output =
        pairOutputName(withTrailingSlash(outputFolder), namedAfter, pairFormatExtension(s.videoFormat));
    QSize imageSize;
    if (!s.customSize) {
        // The image itself, also for a GIF: its size from the header.
        const ImageSize size = readImageSize(rows.image);
        if (!size.ok())
            throw std::runtime_error(
                ("cannot read the size of " + rows.image + ": " + size.error).toStdString());
        imageSize = size.size;
    }
    TOutputOptions out;
    out.options = pairOutputOptions(s, step.output, imageSize, audioLength);
    if (encoder.SetOutput(task, step.output, out) < 0) {
        // The error is read first, before the task is removed, so the message carries SetOutput's
        // reason whatever RemoveTask leaves.
        const QString reason = encoder.lastError();
        encoder.RemoveTask(task);
        step.message = QStringLiteral("Cannot do convert, error: ") + reason;
        step.processError = true;
        return false;
    }
    return true;
}
