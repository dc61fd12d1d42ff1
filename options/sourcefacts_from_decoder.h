#pragma once
// Reads the source facts from a decoder. Header-only on purpose: the option
// builders (krv_options) stay free of the engine library, while every caller
// that holds a decoder links the engine anyway.

#include "engine/decoder.h"
#include "options/sourcefacts.h"

// The four-character code of stream index from the decoder's description,
// whose stream lines end with " [TAG]". The line naming the file is skipped
// as a whole (it is exactly "File: " + the name + a line break), so nothing in
// a file's name can pass for a stream line.
inline QString streamTagFrom(const QString& infoText, const QString& fileName, int index) {
    const QString head = QStringLiteral("File: ") + fileName + QLatin1Char('\n');
    if (index < 0 || !infoText.startsWith(head))
        return {};
    const QString prefix = QStringLiteral("Stream #%1: ").arg(index);
    for (const QString& line : infoText.mid(head.size()).split(QLatin1Char('\n'))) {
        if (!line.startsWith(prefix) || !line.endsWith(QLatin1Char(']')))
            continue;
        const qsizetype open = line.lastIndexOf(QStringLiteral(" ["));
        return open < 0 ? QString() : line.mid(open + 2, line.size() - open - 3);
    }
    return {};
}

inline SourceFacts sourceFactsFrom(const TFFDecoder& decoder) {
    SourceFacts facts; // nothing open: empty description, 0/1 fps, -1 everywhere
    if (!decoder.isOpen())
        return facts;
    const TFileStreamInfo file = decoder.fileInfo();
    const TVideoStreamInfo video = decoder.videoInfo();
    const TAudioStreamInfo audio = decoder.audioInfo();
    facts.infoText = decoder.infoText();
    facts.formatName = file.formatName;
    facts.videoCodec = video.codecName;
    facts.videoCodecTag = streamTagFrom(facts.infoText, file.fileName, decoder.videoStreamIndex());
    facts.audioCodec = audio.codecName;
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
