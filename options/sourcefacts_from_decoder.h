#pragma once
// Reads the source facts from a decoder. Header-only on purpose: the option
// builders (krv_options) stay free of the engine library, while every caller
// that holds a decoder links the engine anyway.

#include "engine/decoder.h"
#include "options/sourcefacts.h"

inline SourceFacts sourceFactsFrom(const TFFDecoder& decoder) {
    SourceFacts facts; // nothing open: empty description, 0/1 fps, -1 everywhere
    if (!decoder.isOpen())
        return facts;
    const TFileStreamInfo file = decoder.fileInfo();
    const TVideoStreamInfo video = decoder.videoInfo();
    const TAudioStreamInfo audio = decoder.audioInfo();
    facts.infoText = decoder.infoText();
    facts.loaded = true;
    facts.width = video.width;
    facts.height = video.height;
    facts.frameRateNum = video.frameRateNum;
    facts.frameRateDen = video.frameRateDen;
    facts.videoBitRate = video.bitRate;
    facts.containerBitRate = file.bitRate;
    facts.sampleRate = audio.sampleRate;
    facts.channels = audio.channels;
    return facts;
}
