/*
 * Turns the merge page's plain values into start positions and checks. The slider's position is
 * scaled to a time or a frame number. Whether the video is cut first depends on the sound mode and
 * the start point. The save filter and the same-as-source check are handed to shared helpers.
 */
#include "workspaces/merge/mergestart.h"

#include "common/numbers.h"
#include "common/outputname.h"
#include "common/videosavefilter.h"

qint64 mergeStartTime(int startPoint, int startMaximum, qint64 duration) {
    if (startPoint <= 0 || startMaximum <= 0 || duration <= 0)
        return 0;
    // Example: startPoint 25 of 100 over 8,000,000 us gives 2,000,000 us.
    return roundHalfEven(static_cast<double>(startPoint) / startMaximum * static_cast<double>(duration));
}

qint64 mergeStartTime(const MergeSettings& settings, qint64 duration) {
    return mergeStartTime(settings.startPoint, settings.startMaximum, duration);
}

qint64 mergeStartFrame(int startPoint, int startMaximum, qint64 frameCount) {
    if (startPoint <= 0 || startMaximum <= 0 || frameCount <= 0)
        return 0;
    return roundHalfEven(static_cast<double>(startPoint) / startMaximum * static_cast<double>(frameCount));
}

// In remove mode the video is never copied; the final stage seeks the original file instead.
bool mergePreCutsVideo(const MergeSettings& settings) {
    return settings.sound == MergeSound::Mix && settings.startPoint > 0;
}

SaveFilter mergeSaveFilter(const QString& videoFile, bool startAtBeginning) {
    return videoSaveFilter(videoFile, startAtBeginning);
}

QString mergeSameAsSourceText(const QString& output) {
    return "The target file name is as same as source file: " + output;
}

bool checkMergeOutput(const QString& output, const QString& videoFile, const QString& audioFile) {
    // The audio file counts as much as the video: the merge reads both, and
    // writing over either would destroy an input of the running job.
    return checkOutputName(output, {videoFile, audioFile}, mergeSameAsSourceText(output));
}
