#pragma once
// Whether a run that ffmpeg ended cleanly delivered what was asked of it, and
// the temporary name a single-file output is written under until it has
// passed that check. Pure functions: no process, no file access.
//
// ffmpeg exits 0 after writing a file with no picture (a cut that starts past
// the real end of its source) or a file much shorter than asked (a source
// whose index promises more than its data holds); the exit code alone would
// report both as done.

#include "engine/ffmpegargs.h"

#include <QString>
#include <QtGlobal>

#include <vector>

namespace outcheck {

// What one run wrote, from its last progress report, and what was asked.
struct Written {
    qint64 expected = -1; // microseconds asked for, -1 when unknown
    qint64 length = 0;    // microseconds written (the last out_time)
    qint64 frames = 0;    // pictures written
    bool video = false;   // the output carries pictures
    bool timed = true;    // the output has a length (false for single pictures)
};

enum class Verdict {
    Whole, // as asked, or within the allowance
    Short, // written, but shorter than asked by more than the allowance
    Empty, // no picture in a video output, or nothing at all
};

// How much shorter than asked an output may be: 0.5 s, or 5 % of the asked
// length when that is more (frame and packet durations round the end).
qint64 shortfallAllowance(qint64 expected);

Verdict judgeWritten(const Written& written);

// "<file> is 00:00:04.800 long; 00:00:10.000 was expected. The source may be
// damaged or shorter than it says."
QString shortWarning(const QString& fileName, const Written& written);
// Why an empty output failed its task.
QString emptyError(const QString& fileName, const Written& written);

// Whether the output will carry pictures: it does not drop them (-vn), its
// container can hold them, and an input has them.
bool outputHasVideo(const std::vector<ffargs::TaskInput>& inputs, const ffargs::TaskOutput& output,
                    bool muxerHoldsVideo);
// Whether the output has a length to check: not a format without timestamps
// (a single picture) and no frame count asked for.
bool outputIsTimed(const ffargs::TaskOutput& output, bool muxerHasTimestamps);
// The length to check an output against: what its -t asks, but no more than
// its inputs hold after their -ss and the output's speed change, as far as
// either is known; -1 when neither is.
qint64 checkedLength(const std::vector<ffargs::TaskInput>& inputs, const ffargs::TaskOutput& output);

// The name a single-file output is written under until it is whole: in the
// same folder, hidden, marked with tag, with the same extension (which picks
// ffmpeg's muxer): "/d/clip.mp4" -> "/d/.clip.krv-<tag>.mp4". The name is
// shortened so that it fits a file system's 255-byte limit.
QString temporaryName(const QString& finalPath, const QString& tag);

// Whether the output options let an existing file of the final name be
// replaced (" -y" and no " -n" after it), as ffmpeg itself would.
bool replacesExisting(const ffargs::TaskOutput& output);

} // namespace outcheck
