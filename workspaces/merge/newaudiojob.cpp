/*
 * Supplies the WAV output options for audio extraction and turns progress times into a whole
 * percent from 0 to 100.
 */
#include "workspaces/merge/newaudiojob.h"

#include "common/numbers.h"
#include "workspaces/merge/mergejob.h"

#include <algorithm>

QString newAudioOutputOptions() {
    return QStringLiteral(" -vn -acodec pcm_alaw -ac 2") + wavSizeOption;
}

int extractionPercent(qint64 currentTime, qint64 totalTime) {
    if (totalTime <= 0)
        return 0;
    // For example, current 1 and total 8 give 12.5, which rounds to 12.
    const qint64 p = roundHalfEven(static_cast<double>(currentTime) * 100 / static_cast<double>(totalTime));
    return static_cast<int>(std::clamp<qint64>(p, 0, 100));
}
