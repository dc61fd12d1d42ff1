#pragma once
// The cut job as pure functions: the start time and length of the range, and
// the option texts of its one input and one output.

#include "options/sourcefacts.h"
#include "workspaces/cut/cutsettings.h"

#include <QString>
#include <QtGlobal>

// Tag of the running cut in the main window's job state.
inline constexpr const char* cutJobTag = "ffcut";

struct CutTimes {
    qint64 start = 0;  // microseconds into the source
    qint64 length = 0; // microseconds of output
};

// S = Round(B / Bmax x D). L = Round((E / Emax - B / Bmax) x D), divided by
// M / 100 when the picture's motion is changed to M: a faster picture fills
// the range in less time. An audio-only cut keeps the range's length, since
// the sound is not retimed.
CutTimes cutTimes(const CutSettings& settings, qint64 duration);

// Why no range can be cut from the source, "" when one can: its length is
// unknown or zero (a raw ".h264" stream has none), and every time of the
// range is computed from it.
QString cutSourceProblem(const QString& sourcePath, qint64 duration);

// " -ss " and the start time.
QString cutInputOptions(const CutSettings& settings, qint64 duration);

// " -y", " -t " and the length, the sound chain, the picture chain for video
// outputs, " -an" or " -vn", the codec and quality options, the frame-size
// piece for video containers, then " -af " and " -vf ".
// Throws std::invalid_argument when a custom size field cannot be read, and
// std::domain_error where the codec rules need a frame rate the source lacks;
// the page reports both as a failed build.
QString cutOutputOptions(const CutSettings& settings, qint64 duration, const SourceFacts& facts);

// Caption of the progress dialog: "Cut video......" or "Cut audio......".
QString cutDialogCaption(CutOutputKind kind);
