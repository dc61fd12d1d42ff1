#pragma once
// Starting a cut without any widget: the checks made before the output is
// chosen, and queuing the one task. The Cut page and the command line both
// go through these, so a cut is built one way only.

#include "workspaces/cut/cutsettings.h"

#include <QtGlobal>

class TFFEncoder;

// The checks made when a cut is asked for, in order, each showing its
// message when it fails: a source that is not an existing file ("Please load
// video file!"), a source without a video stream ("The source video file is
// NOT loaded!", caption "Error"), a source whose length (duration,
// microseconds) is unknown (cutSourceProblem's text, caption "Error"), a crop
// size without a crop area ("Please set cropping area!", caption "Error").
// True when all pass.
bool checkCutStart(const CutSettings& settings, int videoStreamCount, qint64 duration, bool hasCropArea);

// Queues the cut of settings on encoder, whose decoder holds the source:
// one task with cutInputOptions and cutOutputOptions over duration (the
// source's, in microseconds). A refused input shows "Add source file error! ",
// a refused output "Cannot do convert, error: " and the engine's reason; the
// result is then false. The builders' exceptions pass through.
bool queueCut(TFFEncoder& encoder, const CutSettings& settings, qint64 duration);
