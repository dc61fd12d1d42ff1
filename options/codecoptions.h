#pragma once
// Container and codec options: which encoder options an output gets for its
// extension and its source, and the quality options that keep it close to the
// source. Every option in the returned texts starts with one blank.

#include "options/sourcefacts.h"

#include <QString>

// The codec text for an output named outputName (only its extension counts,
// lower-cased and trimmed) made from a source described by facts.
// Throws std::domain_error when a rule needs the source's frame rate and its
// denominator is 0; jobs report that through their catch-all.
QString codecOptions(const QString& outputName, const SourceFacts& facts);

// codecOptions followed by the quality options: " -q:v 0 -q:a 0" across
// container kinds; within one kind the source's video bit rate (" -b:v N")
// when it is known and not above the container's, and " -q:a 0" for video
// outputs. Throws as codecOptions does.
QString qualityOptions(const QString& sourceName, const QString& outputName, const SourceFacts& facts);
