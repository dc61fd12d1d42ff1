#pragma once
// Positioning a decoder and taking one preview picture from it.

#include <QImage>
#include <QString>
#include <QtGlobal>

#include <array>
#include <exception>
#include <utility>

class TFFDecoder;

// Seek modes tried in turn until one succeeds: backward (the key frame at or
// before t), backward + any frame, none, any frame; then once more none,
// backward, any frame. Demuxers differ in which modes they accept, so the
// list falls back from the most exact to the most permissive.
inline constexpr std::array<int, 7> kSeekFlagSequence{1, 5, 0, 4, 0, 1, 4};

// Seeks with each mode of kSeekFlagSequence until decoder.seekTo(t, flags)
// succeeds; false when none did. Works over any type with that member, so
// that the order can be checked without a file.
template <class Decoder> bool seekWithFallback(Decoder& decoder, qint64 t) {
    for (int flags : kSeekFlagSequence)
        if (decoder.seekTo(t, flags))
            return true;
    return false;
}

struct GrabResult {
    enum Outcome {
        Picture,   // bitmap holds the new picture
        NoSeek,    // no seek mode succeeded; bitmap unchanged
        NoPicture, // nothing decoded or converted; bitmap unchanged
        Failed,    // the decoder raised an error; message tells it
    };
    Outcome outcome = NoSeek;
    QString message; // "Read frame failed: " + lastError when Failed
};

// Seeks to t and decodes the first picture the decoder delivers after it
// (with backward seeking it may lie before t) into bitmap. The bitmap only
// changes when a whole picture was obtained.
template <class Decoder> GrabResult grabFrameAt(Decoder& decoder, qint64 t, QImage& bitmap) {
    GrabResult r;
    try {
        if (!seekWithFallback(decoder, t))
            return r;
        r.outcome = GrabResult::NoPicture;
        if (!decoder.decodeNextFrame(-1))
            return r;
        QImage picture;
        if (!decoder.frameToBitmap(picture) || picture.isNull())
            return r;
        bitmap = std::move(picture);
        r.outcome = GrabResult::Picture;
    } catch (const std::exception&) {
        r.outcome = GrabResult::Failed;
        r.message = QStringLiteral("Read frame failed: ") + decoder.lastError();
    }
    return r;
}

GrabResult grabFrameAt(TFFDecoder& decoder, qint64 t, QImage& bitmap);
