#pragma once
// What a page's decoder tells about its current source, as plain values, so
// that the option texts can be built and tested without opening a file: the
// decoder's own record of media facts (TFFDecoder::facts()). Its infoText
// holds the file's path, so no rule reads codec names from it; they come from
// codecNames().

#include "common/mediafacts.h"

using SourceFacts = MediaFacts;
