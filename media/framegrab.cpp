/*
 * Compiles grabFrameAt for TFFDecoder behind a plain declaration.
 */
#include "media/framegrab.h"

#include "engine/decoder.h"

GrabResult grabFrameAt(TFFDecoder& decoder, qint64 t, QImage& bitmap) {
    return grabFrameAt<TFFDecoder>(decoder, t, bitmap);
}
