/*
 * Turns the slideshow settings into the one encoder task that renders a numbered JPEG sequence
 * into a video. The list's pictures are copied as from0.jpg, from1.jpg and so on into the working
 * folder, holdLastSlide appends one more copy of the last one, and slideshowPattern names them all
 * for the %d sequence input. The output options combine a length derived from the image count, the
 * frame rate, the sound chain, and the codec and size pieces. queueSlideshowTask clears the
 * encoder and then adds the input, the optional audio and the output, removing the task again on
 * any refusal.
 */
#include "workspaces/images_to_video/slideshowjob.h"

#include "common/extlists.h"
#include "common/numbers.h"
#include "engine/encoder.h"
#include "options/codecoptions.h"
#include "options/framegeometry.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace {

// Text that does not parse counts as 0, so images per second "abc" compares as 0 in the start
// check and is refused only by slideshowLengthPiece.
double rate(const QString& text) {
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? v : 0;
}

// Audio counts only when Add Audio is on and the named file exists. The start check uses this to
// refuse a missing file, and the task adds no audio input otherwise.
bool audioPresent(const SlideshowSettings& s) {
    return s.addAudio && !s.audioFile.isEmpty() && QFileInfo::exists(s.audioFile);
}

} // namespace

QString slideshowCopyName(const QString& folder, int index) {
    return folder + QStringLiteral("from") + QString::number(index) + QStringLiteral(".jpg");
}

QString slideshowPattern(const QString& folder) {
    return folder + QStringLiteral("from%d.jpg");
}

bool holdLastSlide(const QString& folder, int imageCount) {
    if (imageCount <= 0)
        return false;
    const QString extra = slideshowCopyName(folder, imageCount);
    // QFile::copy does not overwrite an existing file, so a copy left at this index by an earlier
    // run is removed first.
    QFile::remove(extra);
    return QFile::copy(slideshowCopyName(folder, imageCount - 1), extra);
}

QString slideshowStartCheck(const SlideshowSettings& s, int imageCount) {
    if (imageCount < 2)
        return QStringLiteral("Please add at least two image files!");
    if (rate(s.imagesPerSecond) > rate(s.framesPerSecond))
        return QStringLiteral("<Image Per Sec.> value should less than <Frame Per Sec.> value");
    if (s.addAudio && !audioPresent(s))
        return QStringLiteral("The audio file is not existed!");
    return {};
}

SaveFileRequest slideshowSaveRequest() {
    const SaveFilter f = saveFilterFromList(QStringLiteral("avi"), videoOutputExts);
    SaveFileRequest r;
    r.filter = f.filter;
    r.defaultExt = f.defaultExt;
    return r;
}

QString slideshowInputOptions(const SlideshowSettings& s) {
    return QStringLiteral(" -framerate ") + s.imagesPerSecond;
}

QString slideshowLengthPiece(const QString& imagesPerSecond, int imageCount) {
    const double ips = rate(imagesPerSecond);
    if (!(ips > 0))
        throw std::invalid_argument("images per second must be a number above 0");
    // Length in seconds. At 0.5 images per second and 3 images, t = 2 * 3 = 6, giving " -t 6". At
    // 2 per second and 5 images, t = 2.5, rounded half to even to 2. At 2 per second and 2 images,
    // t = 1, which takes the " -t 1" branch.
    const double t = (1 / ips) * imageCount;
    if (t > 1)
        return QStringLiteral(" -t ") + QString::number(roundHalfEven(t));
    return QStringLiteral(" -t 1");
}

QString slideshowOutputOptions(const SlideshowSettings& s, int imageCount, const QString& outputName,
                               QSize firstImage, bool withAudio) {
    Chains c;
    // A constant frame rate: for AVI and Matroska ffmpeg otherwise keeps
    // one frame per picture and the last picture lasts a single frame, so
    // the video ends a slide early.
    c.options = QStringLiteral(" -y") + slideshowLengthPiece(s.imagesPerSecond, imageCount) +
                QStringLiteral(" -r ") + s.framesPerSecond + QStringLiteral(" -fps_mode cfr");
    if (withAudio)
        c.audio = tempoPiece(s.tempo) + volumePiece(s.volume);
    // No source is open in this workspace's decoder.
    const SourceFacts noSource;
    c.options += codecOptions(outputName, noSource);
    c.options += QStringLiteral(" -q:v 0 -q:a 0");
    // Only outputs with a listed video extension get an aspect and a scale, taken from the first
    // picture's size unless the custom size is chosen.
    if (hasListedExt(outputName, videoOutputExts)) {
        const int w = s.customSize ? s.width : firstImage.width();
        const int h = s.customSize ? s.height : firstImage.height();
        const QString size = frameSizeRule(w, h, outputName, noSource);
        c.options += QStringLiteral(" -aspect ") + size;
        c.video += QStringLiteral(",scale=") + size;
    }
    closeChains(c);
    return c.options;
}

bool queueSlideshowTask(TFFEncoder& encoder, const SlideshowSettings& s, const QString& folder,
                        int imageCount, const QString& outputName, QSize firstImage, QString& message,
                        const QString& sequenceStandIn) {
    if (encoder.taskCount() > 0)
        encoder.ClearTasks();
    const bool withAudio = audioPresent(s);
    const QString output = slideshowOutputOptions(s, imageCount, outputName, firstImage, withAudio);
    TInputOptions input;
    input.options = slideshowInputOptions(s);
    input.isPattern = true;
    input.sequenceStandIn = sequenceStandIn;
    const int task = encoder.AddTask(slideshowPattern(folder), input);
    // A negative index is the encoder's refusal to open the pattern input.
    if (task < 0) {
        message = QStringLiteral("File open error: ") + encoder.lastError();
        return false;
    }
    if (withAudio && encoder.AddInput(task, s.audioFile) < 0) {
        // Removing the task on each later failure leaves no half-built task queued in the encoder.
        encoder.RemoveTask(task);
        message = QStringLiteral("Audio file open error: ");
        return false;
    }
    TOutputOptions out;
    out.options = output;
    if (encoder.SetOutput(task, outputName, out) < 0) {
        encoder.RemoveTask(task);
        message = QStringLiteral("Cannot do convert, error: ") + encoder.lastError();
        return false;
    }
    return true;
}
