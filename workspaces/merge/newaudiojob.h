#pragma once
// The task of the audio extraction dialog: the merge's audio file converted
// to a WAV file the mixer takes directly.
//
// The dialog (Textractnewaudio) runs it like this: removeWorkFile(target);
// decoder.openSource(source) ("File load error: " + lastError on failure);
// AddTask(source, cleared options); SetOutput(task, target, options
// newAudioOutputOptions()); StartTask(1). The gauge shows
// extractionPercent() of each progress report; the final report of a task
// that finished closes the dialog, and the merge goes on only then.

#include <QString>
#include <QtGlobal>

// " -vn -acodec pcm_alaw -ac 2" and the switch to RF64 past 4 GiB.
QString newAudioOutputOptions();

// Round(currentTime x 100 / totalTime), halves to even, within 0..100;
// 0 while the total is not known.
int extractionPercent(qint64 currentTime, qint64 totalTime);
