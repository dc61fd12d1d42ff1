#pragma once
// The source facts the option builders read, taken from one probed record.

#include "common/mediafacts.h"
#include "options/sourcefacts.h"

inline SourceFacts sourceFactsFrom(const MediaFacts& m) {
    SourceFacts facts; // nothing loaded: empty description, 0/1 fps, -1 everywhere
    if (!m.loaded)
        return facts;
    facts.infoText = m.infoText;
    facts.loaded = true;
    facts.width = m.width;
    facts.height = m.height;
    facts.frameRateNum = m.frameRateNum;
    facts.frameRateDen = m.frameRateDen;
    facts.videoBitRate = m.videoBitRate;
    facts.containerBitRate = m.bitRate;
    facts.sampleRate = m.sampleRate;
    facts.channels = m.channels;
    return facts;
}
