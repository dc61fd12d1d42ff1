/*
 * Adds an output's effect pieces, stream option and codec options to a Chains record, leaving
 * frame size and closeChains to the caller.
 */
#include "options/outputeffects.h"

#include "options/codecoptions.h"

void appendEffectsAndQuality(Chains& c, const OutputEffects& e, const QString& sourceName,
                             const QString& outputName, const SourceFacts& facts) {
    c.audio += volumePiece(e.volume);
    c.audio += tempoPiece(e.tempo);
    if (hasVideo(e.kind)) {
        c.video += transformPiece(e.transform);
        c.video += speedPiece(e.motion);
    }
    if (e.kind == OutputKind::MuteVideo)
        c.options += " -an";
    else if (e.kind == OutputKind::Audio)
        c.options += " -vn";
    // May throw std::domain_error after the chains above were already extended.
    c.options += qualityOptions(sourceName, outputName, facts);
}
