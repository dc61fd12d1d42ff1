#pragma once
// Opening a source video with a page's decoder: the checks every loader makes
// first, the facts a page keeps about the loaded file and the frame estimate
// that becomes the maximum of the range sliders.

#include "common/mediafacts.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

class TFFDecoder;

// Outcome of probeVideo: either the file is open and holds a video stream, or
// message is the text to show (empty caption, error icon).
struct ProbeResult {
    bool ok = false;
    QString message;
};

// Checks the extension against videoInputExts, opens the file with decoder and
// requires a video stream. A refused extension leaves the decoder as it was;
// a failed open leaves it empty; a file without video stays open.
ProbeResult probeVideo(TFFDecoder& decoder, const QString& path);

// Frames = duration in seconds x frame rate, rounded half to even: the video
// stream's duration when it has one, else the container's; ten frames per
// second when there is no video stream or the rate's denominator is 0. An
// unknown duration gives 0.
// It reads videoStreamCount, videoDuration, duration and the frame rate.
int estimateFrames(const MediaFacts& facts);
int estimateFrames(const TFFDecoder& decoder);

// The facts a page keeps about a successfully loaded source: the decoder's
// facts (path as the page asked for it) and the frame estimate.
struct LoadedVideo : MediaFacts {
    int frameCount = 0; // estimateFrames
};

struct LoadResult {
    ProbeResult probe;
    LoadedVideo video; // filled only when probe.ok
};

// probeVideo followed by reading the facts of the opened file.
LoadResult loadVideo(TFFDecoder& decoder, const QString& path);

// Items of a frame-rate choice list: "1", "2", ... up to the rate rounded half
// to even; empty when that is below 1 or the denominator is not positive.
QStringList frameRateChoices(int frameRateNum, int frameRateDen);
