/*
 * Turns a cut's settings and the source's duration (microseconds) into the option texts of its one
 * input and one output. cutTimes maps the begin and end slider positions onto the duration.
 * cutInputOptions seeks to the start, and cutOutputOptions limits the length. The effect, quality
 * and frame-size pieces are then gathered into one Chains record, which is closed last.
 */
#include "workspaces/cut/cutjob.h"

#include "common/extlists.h"
#include "common/numbers.h"
#include "common/timetext.h"
#include "options/codecoptions.h"
#include "options/proportion.h"

#include <QFileInfo>

#include <stdexcept>

namespace {

// Unreadable text throws instead of yielding a number, and cutOutputOptions lets the exception
// reach its caller.
int sizeField(const QString& text) {
    const std::optional<int> v = fieldNumber(text);
    if (!v)
        throw std::invalid_argument("custom frame size is not a number");
    return *v;
}

} // namespace

CutTimes cutTimes(const CutSettings& s, qint64 duration) {
    // Example: begin 250 of 1000, end 750 of 1000, duration 8,000,000 gives start 2,000,000 and
    // length 4,000,000; with motion 200 the length becomes 2,000,000.
    const double b = double(s.begin) / double(s.beginMax);
    const double e = double(s.end) / double(s.endMax);
    const double d = double(duration);
    CutTimes t;
    t.start = roundHalfEven(b * d);
    // A motion of 100 leaves the picture's speed unchanged, so it takes the plain branch.
    if (hasVideo(s.outputKind) && s.motion.enabled && s.motion.value != 100)
        t.length = roundHalfEven((e - b) * d / (double(s.motion.value) / 100.0));
    else
        t.length = roundHalfEven((e - b) * d);
    return t;
}

QString cutSourceProblem(const QString& sourcePath, qint64 duration) {
    // A zero or negative duration counts as unknown.
    if (duration > 0)
        return {};
    return QStringLiteral("The length of %1 is unknown, so a range cannot be cut from it.")
        .arg(QFileInfo(sourcePath).fileName());
}

QString cutInputOptions(const CutSettings& settings, qint64 duration) {
    return " -ss " + formatTimeUs(cutTimes(settings, duration).start);
}

QString cutOutputOptions(const CutSettings& s, qint64 duration, const SourceFacts& facts) {
    Chains c;
    c.options = " -y";
    c.options += " -t " + formatTimeUs(cutTimes(s, duration).length);
    appendEffectsAndQuality(c, {s.outputKind, s.volume, s.tempo, s.transform, s.motion}, s.sourcePath,
                            s.outputPath, facts);
    // Only video output extensions get a frame-size piece; the mode is ignored for any other
    // output.
    if (hasListedExt(s.outputPath, videoOutputExts)) {
        switch (s.frameSize) {
        case FrameSizeMode::Original:
            sourceSizePiece(c, s.outputPath, facts);
            break;
        case FrameSizeMode::Custom:
            customSizePiece(c, CustomSize{sizeField(s.customWidth), sizeField(s.customHeight), s.pad},
                            s.outputPath, facts);
            break;
        case FrameSizeMode::Crop:
            cropPiece(c, s.crop, s.outputPath, facts);
            break;
        }
    }
    // Must follow every piece, since the pieces add to the chains that closing writes out.
    closeChains(c);
    return c.options;
}

QString cutDialogCaption(CutOutputKind kind) {
    return hasVideo(kind) ? QStringLiteral("Cut video......") : QStringLiteral("Cut audio......");
}
