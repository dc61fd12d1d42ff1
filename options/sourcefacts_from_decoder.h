#pragma once
// The source facts of a decoder's current file. Header-only on purpose: the
// option builders (krv_options) stay free of the engine library, while every
// caller that holds a decoder links the engine anyway.

#include "engine/decoder.h"
#include "options/sourcefacts.h"

inline SourceFacts sourceFactsFrom(const TFFDecoder& decoder) {
    return decoder.facts(); // nothing open: empty description, 0/1 fps, -1 everywhere
}
