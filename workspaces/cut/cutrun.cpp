/*
 * Starts a cut without widgets. checkCutStart runs its checks in a fixed order and stops at the
 * first failure, showing that failure's message. queueCut adds one task to the encoder and then
 * sets its output; a refused output removes the task again, so no half-built task stays queued.
 */
#include "workspaces/cut/cutrun.h"

#include "common/uiservices.h"
#include "engine/encoder.h"
#include "options/sourcefacts_from_decoder.h"
#include "workspaces/cut/cutjob.h"

#include <QFileInfo>

namespace {

const QString kError = QStringLiteral("Error");

} // namespace

bool checkCutStart(const CutSettings& s, int videoStreamCount, qint64 duration, bool hasCropArea) {
    const QFileInfo source(s.sourcePath);
    // An empty path, a missing file and a directory all get the same message, with no caption.
    if (s.sourcePath.isEmpty() || !source.exists() || source.isDir()) {
        ui().message(QStringLiteral("Please load video file!"), QString(), MsgIcon::Error);
        return false;
    }
    if (videoStreamCount <= 0) {
        ui().message(QStringLiteral("The source video file is NOT loaded!"), kError, MsgIcon::Error);
        return false;
    }
    if (const QString problem = cutSourceProblem(s.sourcePath, duration); !problem.isEmpty()) {
        ui().message(problem, kError, MsgIcon::Error);
        return false;
    }
    if (s.frameSize == FrameSizeMode::Crop && !hasCropArea) {
        ui().message(QStringLiteral("Please set cropping area!"), kError, MsgIcon::Error);
        return false;
    }
    return true;
}

bool queueCut(TFFEncoder& encoder, const CutSettings& s, qint64 duration) {
    TInputOptions in;
    in.clear();
    in.options = cutInputOptions(s, duration);
    // A negative index means the engine refused the source.
    const int task = encoder.AddTask(s.sourcePath, in);
    if (task < 0) {
        ui().message(QStringLiteral("Add source file error! "), kError, MsgIcon::Error);
        return false;
    }
    TOutputOptions out;
    out.clear();
    // The source facts come from the encoder's decoder, so the source must already be loaded
    // there.
    out.options = cutOutputOptions(s, duration, sourceFactsFrom(encoder.decoder()));
    if (encoder.SetOutput(task, s.outputPath, out) < 0) {
        // The reason first: RemoveTask may replace it.
        const QString reason = encoder.lastError();
        encoder.RemoveTask(task);
        ui().message("Cannot do convert, error: " + reason, kError, MsgIcon::Error);
        return false;
    }
    return true;
}
