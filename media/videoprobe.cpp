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

FrameFacts frameFactsOf(const TFFDecoder& decoder) {
    const TVideoStreamInfo v = decoder.videoInfo();
    FrameFacts f;
    f.videoStreamCount = decoder.videoStreamCount();
    f.videoDuration = v.duration;
    f.containerDuration = decoder.fileInfo().duration;
    f.frameRateNum = v.frameRateNum;
    f.frameRateDen = v.frameRateDen;
    return f;
}

int estimateFrames(const FrameFacts& facts) {
    // Extended precision, multiplied and divided in this order, so that the
    // estimate matches the one shown for the same file everywhere.
    long double frames;
    if (facts.videoStreamCount >= 1 && facts.frameRateDen > 0) {
        const qint64 duration = facts.videoDuration > 0 ? facts.videoDuration : facts.containerDuration;
        frames = static_cast<long double>(duration) / 1000000.0L * facts.frameRateNum / facts.frameRateDen;
    } else {
        frames = static_cast<long double>(facts.containerDuration) / 1000000.0L * 10.0L;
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
    return estimateFrames(frameFactsOf(decoder));
}

LoadResult loadVideo(TFFDecoder& decoder, const QString& path) {
    LoadResult r;
    r.probe = probeVideo(decoder, path);
    if (!r.probe.ok)
        return r;
    const TVideoStreamInfo v = decoder.videoInfo();
    r.video.path = path;
    r.video.duration = decoder.fileInfo().duration;
    r.video.frameCount = estimateFrames(decoder);
    r.video.width = v.width;
    r.video.height = v.height;
    r.video.frameRateNum = v.frameRateNum;
    r.video.frameRateDen = v.frameRateDen;
    r.video.hasAudio = decoder.audioStreamIndex() >= 0;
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
