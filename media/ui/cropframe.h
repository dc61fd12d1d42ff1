#pragma once
// Which still frame a page's "Set Cropping Area" shows, and opening the crop
// dialog on it.

#include "common/numbers.h"
#include "media/framegrab.h"

#include <QImage>
#include <QString>

class CropAreaDialog;

// The frame a workspace shows in its crop dialog: for the whole range the
// picture at the middle of the video (seek to Round(durationUs / 2) without
// seek flags, then decode the next picture), otherwise the picture the range
// preview decoded last. A plain seek finds no key frame after the middle of a
// long-GOP file and fails; the preview's seek order then lands on the key
// frame before it, so the dialog still gets a picture. False when the decoder
// yields no picture; errors the decoder throws pass through. Works over any
// type with the decoder's seekTo, decodeNextFrame and frameToBitmap members.
template <class Decoder>
bool chooseCropFrame(Decoder& decoder, bool wholeRange, qint64 durationUs, QImage& frame) {
    if (wholeRange) {
        const qint64 middle = roundDiv(durationUs, 2);
        if (!decoder.seekTo(middle, 0))
            seekWithFallback(decoder, middle);
        decoder.decodeNextFrame(-1);
    }
    QImage picture;
    if (!decoder.frameToBitmap(picture) || picture.isNull())
        return false;
    frame = picture;
    return true;
}

class TFFDecoder;

// What a page's "Set Cropping Area" button does: "The source video file is NOT
// loaded!" without a video; otherwise the frame chooseCropFrame picks is saved
// as frameFileName in the working folder and shown in the dialog, modally. A
// decoder that yields no picture shows "Read frame failed: " with its reason
// instead of an empty dialog.
void openCropArea(CropAreaDialog* dialog, TFFDecoder& decoder, bool wholeRange, qint64 durationUs,
                  const QString& frameFileName);
