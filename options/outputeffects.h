#pragma once
// The part of an output's options that the Cut and batch pages build the same
// way: which streams the output keeps, the sound and picture effect chains and
// the codec and quality options.

#include "options/filterpieces.h"
#include "options/framegeometry.h"
#include "options/sourcefacts.h"

#include <QString>

// "To Video", "To Mute Video", "To Audio".
enum class OutputKind { Video, MuteVideo, Audio };

inline bool hasVideo(OutputKind kind) {
    return kind != OutputKind::Audio;
}

struct OutputEffects {
    OutputKind kind = OutputKind::Video;
    PercentSetting volume;
    PercentSetting tempo;
    TransformFlags transform;
    PercentSetting motion;
};

// Appends, in this order: the audio chain (volume, then tempo); for outputs
// with a picture the video chain (transforms, then speed); " -an" for a mute
// video or " -vn" for sound only; then qualityOptions for sourceName to
// outputName. The frame-size pieces and closeChains follow at the caller.
void appendEffectsAndQuality(Chains& c, const OutputEffects& e, const QString& sourceName,
                             const QString& outputName, const SourceFacts& facts);
