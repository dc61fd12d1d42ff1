#include "media/videoprobe.h"

#include "common/extlists.h"
#include "common/numbers.h"
#include "engine/decoder.h"

#include <cmath>
#include <limits>

ProbeResult probeVideo(TFFDecoder& decoder, const QString& path) {
    if (!hasListedExt(path, videoInputExts))
        return {false, QStringLiteral("Please load video file")};
    if (!decoder.openSource(path, QString()))
        return {false, QStringLiteral("File load error: ") + decoder.lastError()};
    if (decoder.videoStreamIndex() < 0)
        return {false, QStringLiteral("***No video stream ") + decoder.lastError()};
    return {true, QString()};
}

int estimateFrames(const MediaFacts& facts) {
    // Extended precision, multiplied and divided in this order, so that the
    // estimate matches the one shown for the same file everywhere.
    long double frames;
    if (facts.videoStreamCount >= 1 && facts.frameRateDen > 0) {
        const qint64 duration = facts.videoDuration > 0 ? facts.videoDuration : facts.duration;
        frames = static_cast<long double>(duration) / 1000000.0L * facts.frameRateNum / facts.frameRateDen;
    } else {
        frames = static_cast<long double>(facts.duration) / 1000000.0L * 10.0L;
    }
    // The default rounding mode rounds halves to the even neighbour. The
    // count is a slider maximum, so keep it inside the int range.
    const long double rounded = std::nearbyint(frames);
    if (!(rounded > std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (!(rounded < std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(rounded);
}

int estimateFrames(const TFFDecoder& decoder) {
    return estimateFrames(decoder.facts());
}

LoadResult loadVideo(TFFDecoder& decoder, const QString& path) {
    LoadResult r;
    r.probe = probeVideo(decoder, path);
    if (!r.probe.ok)
        return r;
    static_cast<MediaFacts&>(r.video) = decoder.facts();
    r.video.path = path;
    r.video.frameCount = estimateFrames(r.video);
    return r;
}

QStringList frameRateChoices(int frameRateNum, int frameRateDen) {
    QStringList items;
    if (frameRateDen <= 0)
        return items;
    const qint64 n = roundDiv(frameRateNum, frameRateDen);
    for (qint64 i = 1; i <= n; ++i)
        items.append(QString::number(i));
    return items;
}
