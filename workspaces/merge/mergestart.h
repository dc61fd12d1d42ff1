#pragma once
// The pure rules of the merge page's "Merge" button: the start time, the
// save dialog's first format, whether the first stage cuts the video, and
// the output check.
//
// A page's "Merge" runs, in this order: the video and audio files exist
// (messages of the page); "Crop Frame" has an area; the save dialog with
// mergeSaveFilter(); checkMergeOutput(); preCutVideo := mergePreCutsVideo();
// then the first-stage timer (mix) or the final-stage timer (remove).

#include "common/extlists.h"
#include "workspaces/merge/mergesettings.h"

#include <QString>
#include <QtGlobal>

// Round(startPoint / startMaximum x duration) microseconds, halves to even;
// 0 at the slider's minimum, and while the maximum or the duration is not
// known (a video of unknown length keeps the start at 0).
qint64 mergeStartTime(int startPoint, int startMaximum, qint64 duration);
qint64 mergeStartTime(const MergeSettings& settings, qint64 duration);

// The frame label's number: Round(startPoint / startMaximum x frameCount).
qint64 mergeStartFrame(int startPoint, int startMaximum, qint64 frameCount);

// Mix mode with the start point after the beginning: the first stage also
// writes the video from the start point, and the final stage reads that copy.
bool mergePreCutsVideo(const MergeSettings& settings);

// The save dialog: videoOutputExts with the format preferred for the video
// file's extension and the start point first.
SaveFilter mergeSaveFilter(const QString& videoFile, bool startAtBeginning);

// The message when the output is one of the inputs.
QString mergeSameAsSourceText(const QString& output);

// True when the merge may write output: refused with mergeSameAsSourceText
// (caption "Error", error icon) when it is the video file or the audio file
// by any spelling or link; an existing file asks confirmReplace.
bool checkMergeOutput(const QString& output, const QString& videoFile, const QString& audioFile);
